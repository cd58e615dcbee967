#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace parallel
{

// How many cores this process may keep busy: the processors of its affinity mask, no more than
// its control group's CPU limit allows, and at least one.
unsigned usable_cores();

// The cores that a control group's `cpu.max` text ("QUOTA PERIOD", or "max PERIOD" for no limit)
// allows, rounded up; none when it sets no limit or does not read.
std::optional<unsigned> cores_of_cpu_max(std::string_view strCpuMax);

// Threads that run the independent parts of one piece of work side by side: the pictures of a
// project, the slices of a large file, the layers of a frame. The thread that asks works too, so
// a pool of n works on n parts at once with n - 1 threads of its own, and a part that asks the
// pool for more work (work inside work) never waits for a thread that is busy with its caller.
//
// A process forked from one that holds a pool has none of its threads: there every part runs on
// the thread that asks, one after the other.
class worker_pool
{
public:
   explicit worker_pool(unsigned uSize);
   ~worker_pool();
   worker_pool(const worker_pool &) = delete;
   worker_pool & operator=(const worker_pool &) = delete;

   // The pool of this process, sized from `usable_cores`; its threads start at the first use.
   static worker_pool & shared();

   // How many parts run at once, the asking thread included.
   unsigned size() const noexcept { return m_uSize; }

   // Runs `work(i)` for every i below `count`, at most `size()` at once, and returns when all
   // have run. When a part throws, parts not yet started are skipped and the first exception is
   // thrown here once every started part has ended.
   void for_each(std::size_t count, const std::function<void(std::size_t)> & work);

   // Makes the parts below `count` side by side and hands each to `consume` on the asking thread,
   // in order; at most `size()` parts made wait for their turn, so memory stays within that many
   // parts whatever the count. An exception of either function ends the work as `for_each` does.
   template <typename T>
   void for_each_in_order(std::size_t count, const std::function<T(std::size_t)> & make,
                          const std::function<void(std::size_t, T &&)> & consume);

private:
   struct job;

   bool is_owner() const;
   // Lets the pool's threads take parts of the job, when this process has them.
   void hand_out(job & job);
   void start_threads();
   // The asking thread takes parts of its job until none is left, then waits for those that other
   // threads took, and throws the job's first exception.
   void run_job(job & job);
   void run_here(job & job);
   void serve();
   void run_part(job & job, std::unique_lock<std::mutex> & lock);

   const unsigned m_uSize;
   const pid_t m_pidOwner;
   std::mutex m_mutex;
   std::condition_variable m_conditionWork;
   std::deque<job *> m_jobs;
   std::vector<std::thread> m_threads;
   bool m_bStopping = false;
};

// One piece of work handed to the pool: its parts are taken in order by whichever thread is free.
struct worker_pool::job
{
   job(const std::function<void(std::size_t)> * pwork, std::size_t count) : m_pwork(pwork), m_count(count) {}

   const std::function<void(std::size_t)> * m_pwork;
   std::size_t m_count;
   std::size_t m_iNext = 0;
   std::size_t m_iEnded = 0;
   std::exception_ptr m_error;
   std::condition_variable m_conditionEnded;
};

// The parts of `for_each_in_order` wait in a window of slots, one per part made and not yet
// consumed; the window moves on as the asking thread consumes.
template <typename T>
void worker_pool::for_each_in_order(std::size_t count, const std::function<T(std::size_t)> & make,
                                    const std::function<void(std::size_t, T &&)> & consume)
{
   const std::size_t window = size();
   std::mutex mutex;
   std::condition_variable conditionMade;
   std::condition_variable conditionConsumed;
   std::vector<std::optional<T>> slots(window);
   std::vector<std::exception_ptr> errors(window);
   std::size_t iNextToMake = 0;
   std::size_t iNextToConsume = 0;
   bool bStopped = false;

   // Makes the next part whose slot is free; false once there is none left to make.
   auto make_next = [&](std::unique_lock<std::mutex> & lock, bool bWait) {
      while (!bStopped && iNextToMake < count && iNextToMake >= iNextToConsume + window)
      {
         if (!bWait)
         {
            return false;
         }
         conditionConsumed.wait(lock);
      }
      if (bStopped || iNextToMake >= count)
      {
         return false;
      }
      const std::size_t iPart = iNextToMake++;
      lock.unlock();
      std::optional<T> made;
      std::exception_ptr error;
      try
      {
         made.emplace(make(iPart));
      }
      catch (...)
      {
         error = std::current_exception();
      }
      lock.lock();
      slots[iPart % window] = std::move(made);
      errors[iPart % window] = error;
      conditionMade.notify_all();
      return true;
   };

   // The pool's threads make parts; the asking thread consumes them, and makes the next one itself
   // when it would otherwise wait for it.
   const std::function<void(std::size_t)> maker = [&](std::size_t) {
      std::unique_lock lock(mutex);
      while (make_next(lock, true))
      {
      }
   };
   job makers(&maker, size() - 1);
   hand_out(makers);
   std::exception_ptr error;
   try
   {
      std::unique_lock lock(mutex);
      for (; iNextToConsume < count; ++iNextToConsume)
      {
         const std::size_t iSlot = iNextToConsume % window;
         while (!slots[iSlot] && !errors[iSlot])
         {
            if (!make_next(lock, false))
            {
               conditionMade.wait(lock);
            }
         }
         if (errors[iSlot])
         {
            std::rethrow_exception(errors[iSlot]);
         }
         T part = std::move(*slots[iSlot]);
         slots[iSlot].reset();
         lock.unlock();
         consume(iNextToConsume, std::move(part));
         lock.lock();
         conditionConsumed.notify_all();
      }
   }
   catch (...)
   {
      error = std::current_exception();
   }
   {
      std::lock_guard lock(mutex);
      bStopped = true;
      conditionConsumed.notify_all();
   }
   run_job(makers);
   if (error)
   {
      std::rethrow_exception(error);
   }
}

} // namespace parallel
