// How late this machine wakes a thread that sleeps 1 ms, with no other work of ours, with one busy
// thread and with a busy thread per core (those a few nice steps down, as the window's jobs run).
// The window's event-loop gaps in the ui_ benchmarks cannot be read below what the machine does to
// an idle program: on a virtual machine the host may pause it for tens of milliseconds.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Lateness {
  int sleeps = 0;
  int over50 = 0;
  double worstMs = 0;
};

Lateness sleepOneMillisecondFor(std::chrono::seconds span) {
  Lateness l;
  const auto end = Clock::now() + span;
  while (Clock::now() < end) {
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    l.worstMs = std::max(l.worstMs, ms);
    l.over50 += ms > 50;
    ++l.sleeps;
  }
  return l;
}

Lateness withBusyThreads(unsigned busy, int niceSteps) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < busy; ++i)
    threads.emplace_back([&] {
      ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), niceSteps);
      volatile double x = 0;
      while (!stop.load(std::memory_order_relaxed))
        for (int k = 0; k < 100000; ++k) x = x + 1e-9;
    });
  const Lateness l = sleepOneMillisecondFor(std::chrono::seconds(10));
  stop = true;
  for (std::thread& t : threads) t.join();
  return l;
}

}  // namespace

int main() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned busy : {0u, 1u, cores}) {
    const Lateness l = withBusyThreads(busy, 5);
    std::printf("%u busy thread(s) at nice +5 on %u cores: %d sleeps of 1 ms over 10 s, the latest woke after "
                "%.1f ms, %d after more than 50 ms\n",
                busy, cores, l.sleeps, l.worstMs, l.over50);
  }
  return 0;
}
