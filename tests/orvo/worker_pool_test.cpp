/*
 * Tests the parallel worker pool, plus the parsing of a control group's cpu.max text into a core
 * count. `for_each` must run each index exactly once, never more at once than the pool size. It
 * must rethrow a part's exception only after every started part has ended, stay usable afterwards,
 * and finish nested calls. `for_each_in_order` must hand results to the consumer in index order,
 * with no more finished-but-unconsumed results than the pool size. An exception in either callback
 * must stop the run. A forked child must still be able to do the work.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "orvo/worker_pool.h"

using parallel::worker_pool;

namespace
{

// Counts the parts running at once, and the most that ever did.
struct concurrency
{
   // Counts this part in and raises the recorded peak. The 2 ms sleep keeps parts overlapping, so
   // the peak can reach the pool size.
   void enter()
   {
      const int iNow = ++m_iRunning;
      int iMost = m_iMost.load();
      // Atomic max: on failure compare_exchange_weak reloads iMost, so the loop ends once the
      // stored peak is at least iNow.
      while (iNow > iMost && !m_iMost.compare_exchange_weak(iMost, iNow))
      {
      }
      // Long enough for the other threads to take parts too.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
   }
   void leave() { --m_iRunning; }

   std::atomic<int> m_iRunning = 0;
   std::atomic<int> m_iMost = 0;
};

} // namespace

TEST(cpu_limit, reads_the_cores_a_control_group_allows_rounded_up)
{
   // Quota over period, rounded up: 150000 / 100000 = 1.5 gives 2, and 50000 / 100000 = 0.5 gives
   // 1.
   EXPECT_EQ(parallel::cores_of_cpu_max("200000 100000\n"), 2u);
   EXPECT_EQ(parallel::cores_of_cpu_max("150000 100000"), 2u);
   EXPECT_EQ(parallel::cores_of_cpu_max("50000 100000"), 1u);
   // An unlimited quota ("max"), empty text or a zero quota yield no limit rather than a count.
   EXPECT_EQ(parallel::cores_of_cpu_max("max 100000"), std::nullopt);
   EXPECT_EQ(parallel::cores_of_cpu_max(""), std::nullopt);
   EXPECT_EQ(parallel::cores_of_cpu_max("0 100000"), std::nullopt);
   EXPECT_GE(parallel::usable_cores(), 1u);
}

TEST(worker_pool, runs_every_part_once_and_no_more_at_once_than_its_size)
{
   worker_pool pool(4);
   std::vector<std::atomic<int>> runs(100);
   concurrency seen;
   pool.for_each(runs.size(), [&](std::size_t i) {
      seen.enter();
      ++runs[i];
      seen.leave();
   });
   EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const std::atomic<int> & n) { return n == 1; }));
   EXPECT_LE(seen.m_iMost, 4);
   // A peak of at least 2 shows that parts really ran side by side on the pool's threads.
   EXPECT_GE(seen.m_iMost, 2);
}

TEST(worker_pool, throws_the_first_exception_after_every_started_part_ended_and_serves_on)
{
   worker_pool pool(3);
   std::atomic<int> iRunning = 0;
   std::atomic<int> iRunningAtThrow = -1;
   EXPECT_THROW(pool.for_each(50,
                              [&](std::size_t i) {
                                 ++iRunning;
                                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 --iRunning;
                                 if (i == 5)
                                 {
                                    throw std::runtime_error("part 5");
                                 }
                              }),
                std::runtime_error);
   // Read after for_each threw: 0 means no part was still between its increment and decrement when
   // the exception left the call.
   iRunningAtThrow = iRunning.load();
   EXPECT_EQ(iRunningAtThrow, 0);
   std::atomic<int> iRuns = 0;
   // The same pool must serve a new call after a failed one.
   pool.for_each(10, [&](std::size_t) { ++iRuns; });
   EXPECT_EQ(iRuns, 10);
}

TEST(worker_pool, work_inside_work_ends_even_when_every_thread_is_busy)
{
   worker_pool pool(3);
   std::atomic<int> iInner = 0;
   // The 6 outer parts outnumber the 3 threads and each waits on an inner for_each, yet the run
   // must end with 6 x 5 = 30 inner parts.
   pool.for_each(6, [&](std::size_t) { pool.for_each(5, [&](std::size_t) { ++iInner; }); });
   EXPECT_EQ(iInner, 30);
}

TEST(worker_pool, hands_parts_over_in_order_with_no_more_waiting_than_its_size)
{
   worker_pool pool(4);
   std::atomic<int> iMadeNotConsumed = 0;
   int iMostWaiting = 0;
   std::vector<std::size_t> consumed;
   pool.for_each_in_order<std::size_t>(
      200,
      [&](std::size_t i) {
         // Later parts are quicker, so that they are made before earlier ones.
         std::this_thread::sleep_for(std::chrono::microseconds(i % 4 == 0 ? 800 : 50));
         ++iMadeNotConsumed;
         return i * 3;
      },
      [&](std::size_t i, std::size_t && made) {
         // iMostWaiting and consumed are written without locking, so the test relies on consumer
         // calls never overlapping. The count at each hand-over is the number of results made
         // ahead of the consumer.
         iMostWaiting = std::max(iMostWaiting, iMadeNotConsumed.load());
         --iMadeNotConsumed;
         EXPECT_EQ(made, i * 3);
         consumed.push_back(i);
      });
   ASSERT_EQ(consumed.size(), 200u);
   EXPECT_TRUE(std::is_sorted(consumed.begin(), consumed.end()));
   EXPECT_LE(iMostWaiting, 4);
}

TEST(worker_pool, an_exception_while_handing_over_in_order_stops_the_making)
{
   worker_pool pool(4);
   std::atomic<int> iMade = 0;
   const auto make = [&](std::size_t i) {
      ++iMade;
      if (i == 7)
      {
         throw std::runtime_error("made 7");
      }
      return static_cast<int>(i);
   };
   std::vector<int> consumed;
   EXPECT_THROW(pool.for_each_in_order<int>(1000, make, [&](std::size_t, int && i) { consumed.push_back(i); }), std::runtime_error);
   // Parts 0 to 6 are consumed; make(7) throws before part 7 is handed over.
   EXPECT_EQ(consumed.size(), 7u);
   // Making stops soon after the failure: at most the pool size of parts beyond the failed one.
   EXPECT_LE(iMade, 7 + 4);
   // A consumer that throws must end the call with that exception too.
   EXPECT_THROW(pool.for_each_in_order<int>(
                   1000, [](std::size_t i) { return static_cast<int>(i); },
                   [](std::size_t i, int &&) {
                      if (i == 3)
                      {
                         throw std::runtime_error("consumed 3");
                      }
                   }),
                std::runtime_error);
}

TEST(worker_pool, a_forked_process_does_the_work_on_its_own_thread)
{
   worker_pool pool(4);
   // Runs once before the fork, so the pool is already in use when the child is made.
   pool.for_each(8, [](std::size_t) {});
   // Only the forking thread exists in the child, so the child's calls must finish without the
   // parent's worker threads.
   const pid_t pid = ::fork();
   if (pid == 0)
   {
      int iSum = 0;
      pool.for_each(8, [&](std::size_t i) { iSum += static_cast<int>(i); });
      int iOrdered = 0;
      // Results 0 to 7 folded as decimal digits in order give 1234567; any other order gives
      // another number. The plain sum is 0 + ... + 7 = 28.
      pool.for_each_in_order<int>(
         8, [](std::size_t i) { return static_cast<int>(i); }, [&](std::size_t, int && i) { iOrdered = iOrdered * 10 + i; });
      ::_exit(iSum == 28 && iOrdered == 1234567 ? 0 : 1);
   }
   int iStatus = 0;
   ::waitpid(pid, &iStatus, 0);
   // The child reports success only through exit status 0.
   EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0);
}
