// Finding the join link in a long invitation must stay linear in its length
// (200 KB at most about twice the time of 100 KB), and one look of the call
// detector at 40 apps on the microphone must stay cheap.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VantrelCore/Calls/Records/CallDetector.hpp"
#include "VantrelCore/Calls/Records/MeetingLinks.hpp"

namespace {

using namespace vantrel;

// An invitation of about `bytes` bytes: prose full of addresses that are no
// join link (each is read and passed over), the Zoom link at the very end.
std::string invitation(std::size_t bytes) {
  const std::string pieces[] = {
      "Agenda: review the Q3 numbers, then the launch plan. ",
      "Slides: https://docs.example.com/presentation/d/1AbC/edit?usp=sharing. ",
      "Notas en español: revisión del presupuesto y próximos pasos — gracias. ",
      "(See https://wiki.example.org/Team/Planning#Risks for the risks.) ",
      "<https://calendar.example.com/event?eid=XyZ123&ctz=Europe/Madrid> ",
      "Dial-in: +1 555 0100, PIN 4821#. ",
  };
  std::string text;
  text.reserve(bytes + 64);
  for (std::size_t i = 0; text.size() < bytes; ++i) text += pieces[i % std::size(pieces)];
  text += "\nJoin: https://us02web.zoom.us/j/88422910034?pwd=QWxhZGRpbjpvcGVu.\n";
  return text;
}

void BM_DetectInALongInvitation(benchmark::State& state) {
  const std::string notes = invitation(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto link = MeetingLinks::detect(std::nullopt, "Room 4", notes);
    if (!link || link->provider != MeetingLink::Provider::zoom) state.SkipWithError("the Zoom link was not found");
    benchmark::DoNotOptimize(link);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(notes.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DetectInALongInvitation)->Arg(100 << 10)->Arg(200 << 10)->Complexity(benchmark::oN);

// 40 apps on the microphone: system services and recorders that are never a
// call, browsers and helpers that do not play, and the call app.
std::vector<MicUser> fortyUsers() {
  std::vector<MicUser> users;
  const char* never[] = {"com.apple.corespeechd", "com.apple.Siri.helper", "com.obsproject.obs-studio",
                         "com.rogueamoeba.Loopback", "com.vantrel.app", "com.apple.speech.synthesisd"};
  for (int i = 0; users.size() < 20; ++i) users.push_back({never[i % std::size(never)], "never", i % 2 == 0});
  for (int i = 0; users.size() < 39; ++i) {
    users.push_back({"com.example.helper" + std::to_string(i), "Helper " + std::to_string(i), false});
  }
  users.push_back({"us.zoom.xos", "zoom.us", true});
  return users;
}

void BM_ObserveFortyMicrophoneUsers(benchmark::State& state) {
  const std::vector<MicUser> users = fortyUsers();
  CallDetector detector;
  Date now = 1767323045;
  detector.observe(users, now);
  detector.observe(users, now + CallDetector::settle);  // the call runs from here on
  for (auto _ : state) {
    now += 1;
    benchmark::DoNotOptimize(detector.observe(users, now));
  }
  if (!detector.call()) state.SkipWithError("no call was running");
}
BENCHMARK(BM_ObserveFortyMicrophoneUsers);

// The same look while nothing runs: the candidate and the playing list are made too.
void BM_ObserveFortyMicrophoneUsersSettling(benchmark::State& state) {
  std::vector<MicUser> users = fortyUsers();
  users.back().playing = false;
  CallDetector detector;
  Date now = 1767323045;
  for (auto _ : state) {
    now += 1;
    benchmark::DoNotOptimize(detector.observe(users, now));
  }
}
BENCHMARK(BM_ObserveFortyMicrophoneUsersSettling);

}  // namespace
