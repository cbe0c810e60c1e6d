#include "lv2/Description.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lv2/Uris.h"
#include "shell/EffectIdentity.h"
#include "shell/ParameterTable.h"

namespace lv2 {

namespace {

constexpr const char* kPrefixes =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix param: <http://lv2plug.in/ns/ext/parameters#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "\n";

std::string uri(const char* text) { return std::string("<") + text + ">"; }

std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

// The units: URI of each unit, in shell::Unit's order; dBFS is a unit of
// the plug-in's own, described at the top of the description.
constexpr const char* kUnitUris[] = {nullptr, "units:db", "units:hz", nullptr};
static_assert(sizeof kUnitUris / sizeof kUnitUris[0] == static_cast<size_t>(shell::Unit::dbfs) + 1,
              "kUnitUris has one entry per unit");

std::string portText(uint32_t index, float defaultValue) {
    const PortRow row = portRow(index);
    char symbol[32];
    char name[64];
    portSymbol(index, symbol, sizeof symbol);
    portName(index, name, sizeof name);
    std::string text = "\t\t";
    switch (row.type) {
        case PortType::audioInput:
            text += "a lv2:AudioPort, lv2:InputPort ;\n";
            break;
        case PortType::audioOutput:
            text += "a lv2:AudioPort, lv2:OutputPort ;\n";
            break;
        case PortType::controlInput:
            text += "a lv2:ControlPort, lv2:InputPort ;\n";
            break;
        case PortType::controlOutput:
            text += "a lv2:ControlPort, lv2:OutputPort ;\n";
            break;
    }
    text += "\t\tlv2:index " + std::to_string(index) + " ;\n";
    text += "\t\tlv2:symbol " + quoted(symbol) + " ;\n";
    text += "\t\tlv2:name " + quoted(name);
    if (row.parameter >= 0) {
        text += " ;\n\t\tlv2:default " + turtleNumber(plainOfValue(index, defaultValue));
        text += " ;\n\t\tlv2:minimum " + turtleNumber(plainMinimum(index));
        text += " ;\n\t\tlv2:maximum " + turtleNumber(plainMaximum(index));
        const shell::Unit unit = portUnit(index);
        if (const char* known = kUnitUris[static_cast<int>(unit)]) text += std::string(" ;\n\t\tunits:unit ") + known;
        if (unit == shell::Unit::dbfs) text += " ;\n\t\tunits:unit " + uri(kDbfsUnitUri);
        if (isLogarithmic(index)) text += " ;\n\t\tlv2:portProperty pprops:logarithmic";
        if (isToggled(index)) text += " ;\n\t\tlv2:portProperty lv2:toggled";
        if (isEnableSwitch(index)) text += " ;\n\t\tlv2:designation lv2:enabled";
    }
    return text + "\n";
}

}  // namespace

std::string turtleNumber(float value) {
    char text[64];
    const double v = value;
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, v);
        // Written out in full where that is short: "-20", not "-2e+01".
        const double magnitude = std::fabs(v);
        if (std::strchr(text, 'e') && magnitude >= 1e-4 && magnitude < 1e9) {
            const int decimals = digits - 1 - static_cast<int>(std::floor(std::log10(magnitude)));
            std::snprintf(text, sizeof text, "%.*f", decimals > 0 ? decimals : 0, v);
        }
        if (std::strtof(text, nullptr) == value && static_cast<float>(std::strtod(text, nullptr)) == value) break;
    }
    std::string number = text;
    // Turtle reads "32" as an integer and "3e+01" as a double: a decimal
    // point makes every value a decimal, or a double with its exponent.
    if (number.find_first_of(".e") == std::string::npos) number += ".0";
    return number;
}

std::string manifestText() {
    std::string text = kPrefixes;
    text += uri(kPluginUri) + "\n\ta lv2:Plugin ;\n\tlv2:binary " + uri(kDspBinary) + " ;\n\trdfs:seeAlso " +
            uri(kDescriptionFile) + " .\n\n";
    text += uri(kUiUri) + "\n\ta ui:X11UI ;\n\tlv2:binary " + uri(kUiBinary) + " ;\n\trdfs:seeAlso " +
            uri(kDescriptionFile) + " .\n";
    return text;
}

std::string descriptionText(const float (&defaults)[kPortCount], int minorVersion, int microVersion) {
    std::string text = kPrefixes;
    const std::string dbfs = shell::paramRow(shell::kParamLoudness).unitText;
    text += uri(kDbfsUnitUri) +
            "\n\ta units:Unit ;\n\trdfs:label \"decibels relative to full scale\" ;\n"
            "\tunits:symbol \"" +
            dbfs + "\" ;\n\tunits:render \"%f " + dbfs + "\" .\n\n";

    const std::string name = shell::kEffectName;
    text += uri(kPluginUri) + "\n\ta lv2:Plugin, lv2:ParaEQPlugin ;\n";
    text += "\tdoap:name \"" + name + "\" ;\n";
    // The vendor maintains the project the plug-in belongs to.
    text += "\tlv2:project [\n\t\ta doap:Project ;\n\t\tdoap:name \"" + name +
            "\" ;\n"
            "\t\tdoap:maintainer [\n\t\t\tfoaf:name \"" +
            std::string(shell::kVendorName) + "\"\n\t\t]\n\t] ;\n";
    text += "\tlv2:minorVersion " + std::to_string(minorVersion) + " ;\n";
    text += "\tlv2:microVersion " + std::to_string(microVersion) + " ;\n";
    // No latency port: the plug-in has none. run() neither allocates, locks
    // nor makes a system call.
    text += "\tlv2:optionalFeature lv2:hardRTCapable ;\n";
    text += "\tui:ui " + uri(kUiUri) + " ;\n";
    text += "\tlv2:port [\n";
    for (uint32_t index = 0; index < kPortCount; ++index) {
        text += portText(index, defaults[index]);
        text += index + 1 < kPortCount ? "\t] , [\n" : "\t] .\n\n";
    }

    char loudness[32];
    portSymbol(kLoudnessPort, loudness, sizeof loudness);
    text += uri(kUiUri) + "\n\ta ui:X11UI ;\n";
    // The editor opens in the host's window and is idled by the host; the
    // user does not resize it, the scale factor the host gives (at
    // instantiation or through the options interface) does.
    text += "\tlv2:requiredFeature ui:parent, ui:idleInterface ;\n";
    text += "\tlv2:optionalFeature ui:resize, ui:touch, ui:noUserResize, urid:map, opts:options ;\n";
    text += "\tlv2:extensionData ui:idleInterface, opts:interface ;\n";
    text += "\topts:supportedOption param:sampleRate, ui:scaleFactor ;\n";
    text += "\tui:portNotification [\n\t\tui:plugin " + uri(kPluginUri) + " ;\n\t\tlv2:symbol " + quoted(loudness) +
            " ;\n\t\tui:protocol ui:floatProtocol\n\t] .\n";
    return text;
}

}  // namespace lv2
