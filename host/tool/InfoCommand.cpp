// `xavo-host info MODULE`: everything a host learns of a module by asking.
#include <cstdio>

#include "host/OpcodeNames.h"
#include "host/tool/CommandLine.h"
#include "host/tool/Commands.h"
#include "host/tool/ModuleStart.h"
#include "host/tool/OwnEffect.h"
#include "host/tool/OwnParameters.h"

namespace tool {

const char* const kInfoHelp =
    "usage: xavo-host info MODULE\n"
    "\n"
    "Loads MODULE, opens it and prints what a host sees: effect name, vendor,\n"
    "product, vendor version, unique ID (four characters and hex), VST version,\n"
    "category, flags, inputs and outputs, initial delay, the programs' names,\n"
    "and every parameter's index, name, label, display text and value. For\n"
    "XAVO also each value as its editor shows it (Q for a width, On or Off for\n"
    "a switch) and the name its VST 3 and LV2 builds give the parameter where\n"
    "that differs, which --set takes too.\n"
    "Texts the module does not write show as '-'. MODULE is a VST 2 module; a\n"
    "VST 3 bundle (NAME.vst3) is answered with the VST 2 module beside it.\n";

namespace {

std::string shown(const host::TextReply& reply) { return reply.written ? reply.text : "-"; }

}  // namespace

int runInfo(const Arguments& args) {
    CommandLine line;
    std::string error;
    if (!parseCommandLine(args, {}, {}, line, error)) return usageError("info", error);
    if (line.positional.size() != 1) return usageError("info", "expected one MODULE");

    std::unique_ptr<host::Plugin> plugin = loadModule(line.positional[0]);
    if (!plugin) return kFailure;
    const AEffect& effect = *plugin->effect();

    std::printf("Module          %s (entry %s)\n", plugin->path().c_str(), plugin->entryName());
    std::printf("Effect name     %s\n", shown(plugin->effectName()).c_str());
    std::printf("Vendor          %s\n", shown(plugin->vendorString()).c_str());
    std::printf("Product         %s\n", shown(plugin->productString()).c_str());
    std::printf("Vendor version  %d\n", plugin->vendorVersion());
    std::printf("Unique ID       '%s' (0x%08x)\n", host::fourCharacters(effect.uniqueID).c_str(),
                static_cast<unsigned>(effect.uniqueID));
    std::printf("Effect version  %d\n", effect.version);
    std::printf("VST version     %d\n", plugin->vstVersion());
    std::printf("Category        %s\n", host::categoryName(plugin->category()).c_str());
    std::printf("Flags           0x%08x (%s)\n", static_cast<unsigned>(effect.flags),
                host::flagNames(effect.flags).c_str());
    std::printf("Inputs          %d\n", effect.numInputs);
    std::printf("Outputs         %d\n", effect.numOutputs);
    std::printf("Initial delay   %d frames\n", effect.initialDelay);

    std::printf("Programs        %d (current %d: %s)\n", effect.numPrograms, plugin->getProgram(),
                shown(plugin->getProgramName()).c_str());
    for (VstInt32 program = 0; program < effect.numPrograms; ++program)
        std::printf("  %3d  %s\n", program, shown(plugin->getProgramNameIndexed(program)).c_str());

    std::printf("Parameters      %d\n", effect.numParams);
    // XAVO's values in its units too, and the names its other builds give
    // them; any other module's as it reports them.
    const bool own = isOwnEffect(*plugin);
    std::printf("  %5s  %-12s %-8s %-12s %s\n", "index", "name", "label", "display",
                own ? "value     read-out    also" : "value");
    for (VstInt32 index = 0; index < effect.numParams; ++index) {
        const float value = plugin->getParameter(index);
        std::printf("  %5d  %-12s %-8s %-12s %.6f", index, shown(plugin->parameterName(index)).c_str(),
                    shown(plugin->parameterLabel(index)).c_str(), shown(plugin->parameterDisplay(index)).c_str(),
                    static_cast<double>(value));
        if (own) {
            const std::string other = ownOtherName(index);
            if (other.empty())
                std::printf("  %s", ownValueText(index, value).c_str());
            else
                std::printf("  %-11s %s", ownValueText(index, value).c_str(), other.c_str());
        }
        std::printf("\n");
    }
    plugin->close();
    return 0;
}

}  // namespace tool
