#include "orvo/worker_pool.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace parallel
{

namespace
{

std::string text_of_file(const std::string & strPath)
{
   std::ifstream file(strPath);
   return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

unsigned affinity_cores()
{
   cpu_set_t set;
   CPU_ZERO(&set);
   if (::sched_getaffinity(0, sizeof(set), &set) != 0)
   {
      return std::max(1u, std::thread::hardware_concurrency());
   }
   return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

// The control group of this process on the unified hierarchy ("0::/user.slice/..."), or none.
std::optional<std::string> unified_control_group()
{
   const std::string strGroups = text_of_file("/proc/self/cgroup");
   const std::size_t iStart = strGroups.find("0::");
   if (iStart == std::string::npos)
   {
      return std::nullopt;
   }
   const std::size_t iEnd = strGroups.find('\n', iStart);
   return strGroups.substr(iStart + 3, iEnd == std::string::npos ? std::string::npos : iEnd - iStart - 3);
}

// The tightest CPU limit of the control group and the groups that hold it: each level's limit
// applies to everything below it.
std::optional<unsigned> control_group_cores()
{
   const std::optional<std::string> ostrGroup = unified_control_group();
   if (!ostrGroup)
   {
      return std::nullopt;
   }
   std::optional<unsigned> ocores;
   for (std::string strGroup = *ostrGroup; !strGroup.empty();)
   {
      if (const std::optional<unsigned> olimit = cores_of_cpu_max(text_of_file("/sys/fs/cgroup" + strGroup + "/cpu.max")))
      {
         ocores = std::min(ocores.value_or(*olimit), *olimit);
      }
      strGroup.resize(strGroup.rfind('/'));
   }
   return ocores;
}

} // namespace

std::optional<unsigned> cores_of_cpu_max(std::string_view strCpuMax)
{
   const std::size_t iSpace = strCpuMax.find(' ');
   if (iSpace == std::string_view::npos)
   {
      return std::nullopt;
   }
   const std::string_view strQuota = strCpuMax.substr(0, iSpace);
   const std::string_view strPeriod = strCpuMax.substr(iSpace + 1);
   long long iQuota = 0;
   long long iPeriod = 0;
   if (std::from_chars(strQuota.data(), strQuota.data() + strQuota.size(), iQuota).ec != std::errc{} ||
       std::from_chars(strPeriod.data(), strPeriod.data() + strPeriod.size(), iPeriod).ec != std::errc{} || iQuota <= 0 ||
       iPeriod <= 0)
   {
      return std::nullopt;
   }
   return static_cast<unsigned>(std::max(1LL, (iQuota + iPeriod - 1) / iPeriod));
}

unsigned usable_cores()
{
   const unsigned uAffinity = affinity_cores();
   return std::min(uAffinity, control_group_cores().value_or(uAffinity));
}

worker_pool::worker_pool(unsigned uSize) : m_uSize(std::max(1u, uSize)), m_pidOwner(::getpid())
{
}

worker_pool::~worker_pool()
{
   {
      std::lock_guard lock(m_mutex);
      m_bStopping = true;
   }
   m_conditionWork.notify_all();
   for (std::thread & thread : m_threads)
   {
      thread.join();
   }
}

worker_pool & worker_pool::shared()
{
   static worker_pool s_pool(usable_cores());
   return s_pool;
}

void worker_pool::for_each(std::size_t count, const std::function<void(std::size_t)> & work)
{
   job job(&work, count);
   hand_out(job);
   run_job(job);
}

bool worker_pool::is_owner() const
{
   return ::getpid() == m_pidOwner;
}

void worker_pool::hand_out(job & job)
{
   if (m_uSize < 2 || job.m_count == 0 || !is_owner())
   {
      return;
   }
   {
      std::lock_guard lock(m_mutex);
      if (m_threads.empty())
      {
         start_threads();
      }
      m_jobs.push_back(&job);
   }
   m_conditionWork.notify_all();
}

// As many threads as the system gives, up to the pool's size: a thread it refuses leaves its part
// of the work to the others and to the asking thread.
void worker_pool::start_threads()
{
   try
   {
      for (unsigned i = 1; i < m_uSize; ++i)
      {
         m_threads.emplace_back([this] { serve(); });
      }
   }
   catch (const std::system_error &)
   {
   }
}

void worker_pool::run_job(job & job)
{
   // A forked process may have copied the lock held by a thread it does not have: it never takes it.
   if (!is_owner())
   {
      run_here(job);
      return;
   }
   std::unique_lock lock(m_mutex);
   while (job.m_iNext < job.m_count)
   {
      run_part(job, lock);
   }
   job.m_conditionEnded.wait(lock, [&job] { return job.m_iEnded == job.m_count; });
   std::erase(m_jobs, &job);
   lock.unlock();
   if (job.m_error)
   {
      std::rethrow_exception(job.m_error);
   }
}

void worker_pool::run_here(job & job)
{
   for (std::size_t i = 0; i < job.m_count; ++i)
   {
      (*job.m_pwork)(i);
   }
}

void worker_pool::serve()
{
   std::unique_lock lock(m_mutex);
   while (true)
   {
      m_conditionWork.wait(lock, [this] { return m_bStopping || !m_jobs.empty(); });
      if (m_bStopping)
      {
         return;
      }
      job & job = *m_jobs.front();
      if (job.m_iNext == job.m_count)
      {
         // Every part is taken: the job leaves the queue, and its asking thread waits for its end.
         m_jobs.pop_front();
         continue;
      }
      run_part(job, lock);
   }
}

// Takes the job's next part and runs it without the lock. The first exception skips the parts not
// yet taken.
void worker_pool::run_part(job & job, std::unique_lock<std::mutex> & lock)
{
   const std::size_t iPart = job.m_iNext++;
   lock.unlock();
   std::exception_ptr error;
   try
   {
      (*job.m_pwork)(iPart);
   }
   catch (...)
   {
      error = std::current_exception();
   }
   lock.lock();
   ++job.m_iEnded;
   if (error && !job.m_error)
   {
      job.m_error = error;
      job.m_iEnded += job.m_count - job.m_iNext;
      job.m_iNext = job.m_count;
   }
   if (job.m_iEnded == job.m_count)
   {
      job.m_conditionEnded.notify_all();
   }
}

} // namespace parallel
