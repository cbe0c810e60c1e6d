// What the tests of the LV2 bundle share: the bundle found as hosts find it,
// through lilv (the reference host library real hosts use) on LV2_PATH, and
// an instance with a buffer for every port, driven as a host drives it.
//
// LV2_PATH is $XAVO_LV2_PATH when set, else this build's folder of bundles
// (XAVO_DEFAULT_LV2_PATH, which holds xavo.lv2 alone) and Debian's
// /usr/lib/lv2 (LV2's own descriptions), so that no bundle installed in
// ~/.lv2 stands in for the one built. The VST 2 module the audio is held to
// is $XAVO_MODULE when set, else this build's.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lilv/lilv.h>

#include "tests/support/ModulePath.h"

namespace lv2test {

inline constexpr const char* kPluginUri = "urn:norq:xavo";
inline constexpr const char* kUiUri = "urn:norq:xavo#ui";

inline std::string lv2Path() {
    if (const char* env = std::getenv("XAVO_LV2_PATH")) return env;
    return std::string(XAVO_DEFAULT_LV2_PATH) + ":/usr/lib/lv2";
}

inline std::string vst2ModulePath() { return testsupport::modulePath(); }

// A lilv world over LV2_PATH, and the plug-in in it.
class World {
public:
    World() {
        setenv("LV2_PATH", lv2Path().c_str(), 1);
        world = lilv_world_new();
        lilv_world_load_all(world);
        LilvNode* uri = lilv_new_uri(world, kPluginUri);
        found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
    }
    ~World() {
        for (LilvNode* node : nodes) lilv_node_free(node);
        lilv_world_free(world);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    LilvWorld* get() const { return world; }
    // The plug-in, or null when lilv did not find it.
    const LilvPlugin* plugin() const { return found; }
    // A node for `uri`, freed with the world.
    const LilvNode* uri(const std::string& text) {
        nodes.push_back(lilv_new_uri(world, text.c_str()));
        return nodes.back();
    }

private:
    LilvWorld* world = nullptr;
    const LilvPlugin* found = nullptr;
    std::vector<LilvNode*> nodes;
};

// The plain values of a set of controls, by symbol.
struct Control {
    const char* symbol;
    float plain;
};

// One instance with a buffer of its own for every control port, at the
// port's default, and two audio buffers each way of `capacity` frames.
class Instance {
public:
    Instance(World& world, double rate, size_t capacity = 8192) : plugin(world.plugin()) {
        if (!plugin) return;
        const uint32_t count = lilv_plugin_get_num_ports(plugin);
        controls.assign(count, 0.0f);
        std::vector<float> defaults(count, 0.0f);
        lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
        for (uint32_t i = 0; i < count; ++i)
            if (!std::isnan(defaults[i])) controls[i] = defaults[i];
        in.assign(2, std::vector<float>(capacity));
        out.assign(2, std::vector<float>(capacity));
        instance = lilv_plugin_instantiate(plugin, rate, nullptr);
        if (!instance) return;
        for (uint32_t i = 0; i < count; ++i) lilv_instance_connect_port(instance, i, &controls[i]);
        connectAudio(0);
    }
    ~Instance() {
        if (!instance) return;
        if (active) lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    explicit operator bool() const { return instance != nullptr; }

    // The audio buffers from frame `offset` on (a host runs from anywhere in
    // its own buffers).
    void connectAudio(size_t offset) {
        lilv_instance_connect_port(instance, 0, in[0].data() + offset);
        lilv_instance_connect_port(instance, 1, in[1].data() + offset);
        lilv_instance_connect_port(instance, 2, out[0].data() + offset);
        lilv_instance_connect_port(instance, 3, out[1].data() + offset);
    }
    void activate() {
        lilv_instance_activate(instance);
        active = true;
    }
    void deactivate() {
        lilv_instance_deactivate(instance);
        active = false;
    }
    void run(uint32_t frames) { lilv_instance_run(instance, frames); }

    // The port of `symbol`'s index; fails the test when there is none.
    uint32_t port(World& world, const char* symbol) const {
        LilvNode* node = lilv_new_string(world.get(), symbol);
        const LilvPort* found = lilv_plugin_get_port_by_symbol(plugin, node);
        lilv_node_free(node);
        EXPECT_NE(found, nullptr) << "no port " << symbol;
        return found ? lilv_port_get_index(plugin, found) : 0;
    }
    float& control(World& world, const char* symbol) { return controls[port(world, symbol)]; }
    void set(World& world, const std::vector<Control>& settings) {
        for (const Control& c : settings) control(world, c.symbol) = c.plain;
    }

    LilvInstance* get() const { return instance; }
    std::vector<float> controls;
    std::vector<std::vector<float>> in, out;

private:
    const LilvPlugin* plugin;
    LilvInstance* instance = nullptr;
    bool active = false;
};

}  // namespace lv2test
