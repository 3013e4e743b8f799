#pragma once
// Runs a call that a fault would turn into an endless loop, so that the fault
// fails the test instead of hanging the run: the call goes on a thread of its
// own, and when it has not returned within the bound the whole test program
// ends at once with a message (a spinning thread cannot be stopped, and the
// state it holds cannot be trusted afterwards). An exception from the call is
// raised again here.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

inline void RunBounded(const char* AWhat, const std::function<void()>& ACall,
                       std::chrono::seconds ABound = std::chrono::seconds(20)) {
  struct TState {
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    std::exception_ptr Error;
  };
  auto State = std::make_shared<TState>();
  std::thread Worker([State, ACall] {
    std::exception_ptr Error;
    try {
      ACall();
    } catch (...) {
      Error = std::current_exception();
    }
    std::lock_guard<std::mutex> Guard(State->Lock);
    State->Error = Error;
    State->Finished = true;
    State->Done.notify_all();
  });
  std::unique_lock<std::mutex> Guard(State->Lock);
  if (!State->Done.wait_for(Guard, ABound, [&] { return State->Finished; })) {
    std::fprintf(stderr, "%s did not return within %lld s: it does not end\n", AWhat,
                 static_cast<long long>(ABound.count()));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }
  Guard.unlock();
  Worker.join();
  if (State->Error) std::rethrow_exception(State->Error);
}
