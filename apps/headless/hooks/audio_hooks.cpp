// `sounds`: a recording audio device stands in for the speaker; the driver reads what started.
#include <memory>

#include "common/app.h"
#include "headless/driver.h"
#include "headless/driver_hooks.h"
#include "headless/hooks/game_hooks.h"
#include "platform/audio/audio_device.h"
#include "platform/scene/world.h"

namespace crease {

void FillAudioHooks(DriverHooks& hooks) {
  hooks.OnAppCreated.push_back([](App& app) {
    World& world = app.GetWorld();
    if (world.GetService<AudioDevice>()) return;
    auto device = std::make_shared<RecordingAudioDevice>();
    world.SetService<AudioDevice>(device);
    // Voices end by world time: the device follows the clock once per frame.
    World* w = &world;
    RecordingAudioDevice* d = device.get();
    world.AddSystem([w, d]() { d->Update(w->Time()); });
  });
  hooks.TakeSounds = [](App& app) {
    Json played = Json::array();
    auto* device = dynamic_cast<RecordingAudioDevice*>(app.GetWorld().GetService<AudioDevice>());
    if (!device) return played;
    for (const auto& p : device->Take())
      played.push_back(Json{{"clip", p.clip}, {"volume", DriverNumber(p.volume)}, {"loop", p.loop}});
    return played;
  };
}

}  // namespace crease
