// The main of the benches whose fixture is made once their arguments are read: the arguments,
// the fixture, the cases registered and run, the fixture dropped before the message service.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "MessageService.h"

namespace bench {

template <class Fixture>
int RunWithFixture(int argc, char** argv, std::unique_ptr<Fixture>& fixture,
                   const std::function<void()>& registerCases) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  fixture = std::make_unique<Fixture>();
  registerCases();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fixture.reset();
  SetMessageService(nullptr);
  return 0;
}

}  // namespace bench
