#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "orvo/atomic_file.h"
#include "orvo/in_place_save.h"
#include "test_files.h"

namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary)
{
   const fs::path folder = fresh_folder("atomic");
   const fs::path target = folder / "a.txt";
   // The second, shorter content leaves no bytes of the first behind.
   ASSERT_TRUE(file::write_atomically(target, "first version, longer"));
   ASSERT_TRUE(file::write_atomically(target, "second"));
   EXPECT_EQ(read_all(target), "second");
   // One entry means only the target is left, with no temporary beside it.
   EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
   fs::remove_all(folder);
}

TEST(AtomicFile, FailureIsReportedAndKeepsTheOldFile)
{
   const fs::path folder = fresh_folder("atomic-fail");
   const fs::path missing = folder / "no-such-folder" / "a.txt";
   outcome<file::written> result = file::write_atomically(missing, "x");
   EXPECT_FALSE(result);
   // A missing parent folder fails with an error naming the failed write.
   EXPECT_NE(result.error().find("cannot write"), string_base::npos);

   // The target is a folder, which a file cannot replace: the rename fails, the folder stays
   // and no temporary file is left beside it.
   const fs::path occupied = folder / "occupied";
   fs::create_directories(occupied / "inside");
   EXPECT_FALSE(file::write_atomically(occupied, "x"));
   EXPECT_TRUE(fs::is_directory(occupied / "inside"));
   // The single entry is the folder that was to be replaced.
   EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
   fs::remove_all(folder);
}

TEST(AtomicFile, StreamedPiecesArriveInOrderOnlyAfterCommit)
{
   const fs::path folder = fresh_folder("atomic-stream");
   const fs::path target = folder / "big.bin";
   string_base expected;
   {
      // Bytes written through atomic_file go to a temporary; the target changes only on commit.
      file::atomic_file out(target);
      // Small pieces gather in the buffer; a large one passes it by. Their order must hold.
      for (int i = 0; i < 1000; ++i)
      {
         const string_base piece = format("%d,", i);
         out.write(piece.data(), piece.size());
         expected += piece;
      }
      const string_base large(200 * 1024, 'x');
      out.write(large.data(), large.size());
      expected += large;
      out.write("end", 3);
      expected += "end";
      // Placed bytes land where they are put, past the end too; the gap reads as zeros.
      out.write_at(2, "AB", 2);
      expected.replace(2, 2, "AB");
      // Writing two bytes past the end leaves a gap of two zero bytes before the Z.
      out.write_at(expected.size() + 2, "Z", 1);
      expected += string_base(2, '\0') + "Z";
      // Before commit the target does not exist, even with over 200 KiB written.
      EXPECT_FALSE(fs::exists(target));
      ASSERT_TRUE(out.commit());
   }
   EXPECT_EQ(read_all(target), expected);
   EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
   fs::remove_all(folder);
}

TEST(AtomicFile, AbandonedOrFailedStreamLeavesTheOldFile)
{
   const fs::path folder = fresh_folder("atomic-abandon");
   const fs::path target = folder / "a.txt";
   ASSERT_TRUE(file::write_atomically(target, "old"));
   {
      file::atomic_file out(target);
      // No commit: leaving the scope drops the new bytes and keeps "old".
      out.write("new", 3);
   }
   EXPECT_EQ(read_all(target), "old");
   EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

   // A file size limit makes the disk refuse bytes midway, as a full disk would.
   struct sigaction ignore = {}, previous = {};
   // With SIGXFSZ ignored, passing the size limit makes the write fail with an error instead of
   // killing the test process.
   ignore.sa_handler = SIG_IGN;
   ::sigaction(SIGXFSZ, &ignore, &previous);
   rlimit limit = {}, saved = {};
   ::getrlimit(RLIMIT_FSIZE, &saved);
   limit = saved;
   // Only the soft limit is lowered, to 100 KiB, below the 300 KiB written next; both the limit
   // and the signal action are put back right after the one call.
   limit.rlim_cur = 100 * 1024;
   ::setrlimit(RLIMIT_FSIZE, &limit);
   const string_base large(300 * 1024, 'x');
   outcome<file::written> result = file::write_atomically(target, large);
   ::setrlimit(RLIMIT_FSIZE, &saved);
   ::sigaction(SIGXFSZ, &previous, nullptr);

   EXPECT_FALSE(result);
   // The failure is told as a writing error; the old content stays and no temporary is left.
   EXPECT_NE(result.error().find("writing failed"), string_base::npos) << result.error();
   EXPECT_EQ(read_all(target), "old");
   EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
   fs::remove_all(folder);
}

namespace
{

// 07777 drops the file type bits and keeps the setuid, setgid, sticky and rwx bits; if stat fails
// the zeroed struct gives 0.
mode_t permission_bits(const fs::path & path)
{
   struct stat st = {};
   ::stat(path.c_str(), &st);
   return st.st_mode & 07777;
}

mode_t current_umask()
{
   // The umask can only be read by setting it, so it is set to 0 and put back at once.
   const mode_t mask = ::umask(0);
   ::umask(mask);
   return mask;
}

long long entries_in(const fs::path & folder)
{
   return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

// A file of that name, last changed that many seconds ago.
void make_file_aged(const fs::path & path, int iSeconds)
{
   // The temporary stream closes at the end of this statement, so the bytes are written before the
   // times are changed.
   std::ofstream(path) << "left over";
   // Both the access and the modification time are set to now minus iSeconds.
   const timespec times[2] = {{std::time(nullptr) - iSeconds, 0}, {std::time(nullptr) - iSeconds, 0}};
   ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

} // namespace

TEST(AtomicFile, KeepsThePermissionBitsOfTheFileItReplaces)
{
   const fs::path folder = fresh_folder("atomic-mode");
   const fs::path target = folder / "private.tvsx";
   ASSERT_TRUE(file::write_atomically(target, "first"));
   // A file that did not exist gets 0666 less the umask, as a plain create would give.
   EXPECT_EQ(permission_bits(target), 0666 & ~current_umask());

   fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
   ASSERT_TRUE(file::write_atomically(target, "second"));
   // The replacement takes the 0600 of the file it replaces, not the default.
   EXPECT_EQ(permission_bits(target), 0600);
   EXPECT_EQ(read_all(target), "second");
   fs::remove_all(folder);
}

TEST(AtomicFile, ReadOnlyFilesAndOtherKindsOfTargetAreReportedNotReplaced)
{
   const fs::path folder = fresh_folder("atomic-refused");
   const fs::path target = folder / "kept.tvsx";
   ASSERT_TRUE(file::write_atomically(target, "old"));
   // 0400 leaves no write bit for the owner, so the save must refuse.
   fs::permissions(target, fs::perms::owner_read);
   outcome<file::written> result = file::write_atomically(target, "new");
   EXPECT_FALSE(result);
   EXPECT_NE(result.error().find("read-only"), string_base::npos) << result.error();
   EXPECT_EQ(read_all(target), "old");
   // Neither the content nor the mode is touched by the refused save.
   EXPECT_EQ(permission_bits(target), 0400);

   const fs::path fifo = folder / "pipe";
   ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
   result = file::write_atomically(fifo, "x");
   EXPECT_FALSE(result);
   // A fifo is refused as not a regular file, and stays a fifo.
   EXPECT_NE(result.error().find("not a regular file"), string_base::npos) << result.error();
   EXPECT_TRUE(fs::is_fifo(fifo));
   // The two entries are kept.tvsx and the pipe, with no temporary left.
   EXPECT_EQ(entries_in(folder), 2);
   fs::remove_all(folder);
}

TEST(AtomicFile, ASaveKilledMidwayLeavesNothingBehind)
{
   const fs::path folder = fresh_folder("atomic-killed");
   const fs::path target = folder / "wall.tvsx";
   ASSERT_TRUE(file::write_atomically(target, "old"));
   // The child streams 4 MiB without commit and kills itself with SIGKILL, so no destructor or
   // cleanup runs.
   const pid_t child = ::fork();
   ASSERT_GE(child, 0);
   if (child == 0)
   {
      file::atomic_file out(target);
      const string_base large(4 * 1024 * 1024, 'x');
      out.write(large.data(), large.size());
      ::raise(SIGKILL);
   }
   int iStatus = 0;
   ASSERT_EQ(::waitpid(child, &iStatus, 0), child);
   ASSERT_TRUE(WIFSIGNALED(iStatus));
   EXPECT_EQ(read_all(target), "old");
   // Even with the child gone mid-save, no named temporary shows in the folder and the target
   // still reads "old".
   EXPECT_EQ(entries_in(folder), 1);
   fs::remove_all(folder);
}

TEST(AtomicFile, OnlyTheSavesOwnStaleTemporariesGoNeverAUsersFile)
{
   const fs::path folder = fresh_folder("atomic-stale");
   const fs::path target = folder / "wall.tvsx";
   // A save's own temporary is named "." + target name + "~brisvane-save-" + 12 characters.
   const string_base strOurs = ".wall.tvsx~brisvane-save-";
   const fs::path stale = folder / (strOurs + "Ab12Cd34Ef56");
   const fs::path held = folder / (strOurs + "Gh78Ij90Kl12");
   const fs::path young = folder / (strOurs + "Mn34Op56Qr78");
   // Names a user gives, or nearly ours: none is the save's own.
   const fs::path users[] = {folder / ".wall.tvsx.backup", folder / ".wall.tvsx.v2-old", folder / ".wall.tvsx.Ab12Cd",
                             folder / (strOurs + "Ab12Cd34Ef5"), folder / (strOurs + "Ab12Cd34Ef5-"),
                             folder / (strOurs + "Ab12Cd34Ef567"), folder / ".other.tvsx~brisvane-save-Ab12Cd34Ef56"};
   for (const fs::path & path : {stale, held})
   {
      make_file_aged(path, 3600);
   }
   // Age 0 makes this temporary too young to count as stale.
   make_file_aged(young, 0);
   for (const fs::path & path : users)
   {
      make_file_aged(path, 3600);
   }
   // A save that is still running holds a lock on its temporary.
   const int fdHeld = ::open(held.c_str(), O_RDONLY);
   // LOCK_NB makes the test fail at once rather than wait if the lock is taken.
   ASSERT_EQ(::flock(fdHeld, LOCK_EX | LOCK_NB), 0);

   ASSERT_TRUE(file::write_atomically(target, "new"));
   ::close(fdHeld);
   EXPECT_FALSE(fs::exists(stale));
   // Of the save's own temporaries only the old, unlocked one is removed.
   EXPECT_TRUE(fs::exists(held));
   EXPECT_TRUE(fs::exists(young));
   for (const fs::path & path : users)
   {
      EXPECT_TRUE(fs::exists(path)) << path;
   }
   EXPECT_EQ(read_all(target), "new");
   fs::remove_all(folder);
}

TEST(AtomicFile, ALinkStaysALinkAndTheFileItLeadsToIsReplaced)
{
   const fs::path folder = fresh_folder("atomic-link");
   fs::create_directories(folder / "real");
   const fs::path real = folder / "real" / "wall.tvsx";
   ASSERT_TRUE(file::write_atomically(real, "old"));
   fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
   // A chain: an absolute link to a relative one.
   fs::create_symlink("real/wall.tvsx", folder / "relative.tvsx");
   fs::create_symlink(folder / "relative.tvsx", folder / "wall.tvsx");
   ASSERT_TRUE(file::write_atomically(folder / "wall.tvsx", "new"));
   // Both links in the chain stay links; only the file at the end is replaced, and its 0600 is
   // kept.
   EXPECT_TRUE(fs::is_symlink(folder / "wall.tvsx"));
   EXPECT_TRUE(fs::is_symlink(folder / "relative.tvsx"));
   EXPECT_EQ(read_all(real), "new");
   EXPECT_EQ(permission_bits(real), 0600);

   // A dangling link makes the file it names.
   fs::create_symlink("real/made.tvsx", folder / "dangling.tvsx");
   // Saving through a link to a missing file creates that file and keeps the link.
   ASSERT_TRUE(file::write_atomically(folder / "dangling.tvsx", "made"));
   EXPECT_TRUE(fs::is_symlink(folder / "dangling.tvsx"));
   EXPECT_EQ(read_all(folder / "real" / "made.tvsx"), "made");
   // real now holds wall.tvsx and made.tvsx, with no temporary.
   EXPECT_EQ(entries_in(folder / "real"), 2);

   // Links in a loop are refused, and stay.
   fs::create_symlink("loop-b", folder / "loop-a");
   fs::create_symlink("loop-a", folder / "loop-b");
   const outcome<file::written> result = file::write_atomically(folder / "loop-a", "x");
   EXPECT_FALSE(result);
   EXPECT_NE(result.error().find("symbolic links"), string_base::npos) << result.error();
   EXPECT_TRUE(fs::is_symlink(folder / "loop-a"));
   // The six entries are real, relative.tvsx, wall.tvsx, dangling.tvsx, loop-a and loop-b; the
   // refused save left nothing.
   EXPECT_EQ(entries_in(folder), 6);
   fs::remove_all(folder);
}

namespace
{

struct owner_and_group
{
   uid_t m_uid;
   gid_t m_gid;
   // Defaulted equality compares both ids, which EXPECT_EQ uses.
   bool operator==(const owner_and_group &) const = default;
};

owner_and_group owner_of(const fs::path & path)
{
   struct stat st = {};
   ::stat(path.c_str(), &st);
   // If stat fails the zeroed struct gives owner and group 0.
   return {st.st_uid, st.st_gid};
}

// Ids that no account of a test machine uses.
constexpr uid_t other_user = 64011;
// saving_user is also used as the child's primary group id below.
constexpr uid_t saving_user = 64012;
constexpr gid_t shared_group = 64013;

} // namespace

TEST(AtomicFile, KeepsOwnerAndGroupAndSaysWhatTheSystemDidNotLetItKeep)
{
   // Only root may give files to other users, so without it the test is skipped.
   if (::geteuid() != 0)
   {
      GTEST_SKIP() << "giving files to other users needs the administrator";
   }
   const fs::path folder = fresh_folder("atomic-owner");
   // All permissions on the folder let the unprivileged child below create files in it.
   fs::permissions(folder, fs::perms::all);
   const fs::path target = folder / "theirs.tvsx";
   ASSERT_TRUE(file::write_atomically(target, "old"));
   ASSERT_EQ(::chown(target.c_str(), other_user, shared_group), 0);
   ::chmod(target.c_str(), 0600);

   // The administrator saving a user's private file leaves it theirs.
   outcome<file::written> result = file::write_atomically(target, "by the administrator");
   ASSERT_TRUE(result);
   // The root save keeps owner, group and mode and has nothing to tell.
   EXPECT_TRUE(result->m_strNotice.empty()) << result->m_strNotice;
   EXPECT_EQ(owner_of(target), (owner_and_group{other_user, shared_group}));
   EXPECT_EQ(permission_bits(target), 0600);

   // Another user of the shared group saves it: the owner cannot be kept, the group is.
   ::chmod(target.c_str(), 0664);
   const pid_t child = ::fork();
   ASSERT_GE(child, 0);
   if (child == 0)
   {
      const gid_t groups[] = {shared_group};
      // setgroups and setgid need root, so both must come before setuid gives it up; the child
      // exits with 2 if any step fails.
      if (::setgroups(1, groups) != 0 || ::setgid(saving_user) != 0 || ::setuid(saving_user) != 0)
      {
         ::_exit(2);
      }
      // The child now saves the file with only shared_group as its supplementary group.
      const outcome<file::written> saved = file::write_atomically(target, "by a colleague");
      const owner_and_group now = owner_of(target);
      // The notice must say exactly that the owner became 64012 instead of 64011.
      const bool bTold = saved && saved->m_strNotice == "it now belongs to 64012 instead of 64011 (only the administrator may give a file to "
                                              "another user, or to a group one is not in)";
      ::_exit(saved && bTold && now == owner_and_group{saving_user, shared_group} && permission_bits(target) == 0664 ? 0 : 1);
   }
   int iStatus = 0;
   ASSERT_EQ(::waitpid(child, &iStatus, 0), child);
   EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0) << "status " << iStatus;
   EXPECT_EQ(read_all(target), "by a colleague");
   fs::remove_all(folder);
}

namespace
{

// The record folder of saves in place, set for one test.
class record_folder
{
public:
   // Sets the process-wide record folder for this object's lifetime and clears it with an empty
   // path in the destructor; copying is deleted so no copy can clear it early.
   explicit record_folder(const fs::path & folder) : m_folder(folder) { file::set_in_place_record_folder(folder); }
   ~record_folder() { file::set_in_place_record_folder({}); }
   record_folder(const record_folder &) = delete;
   record_folder & operator=(const record_folder &) = delete;

   const fs::path & path() const noexcept { return m_folder; }

private:
   fs::path m_folder;
};

ino_t inode_of(const fs::path & path)
{
   struct stat st = {};
   ::stat(path.c_str(), &st);
   // If stat fails the zeroed struct gives inode 0.
   return st.st_ino;
}

} // namespace

TEST(AtomicFile, AFileOfSeveralNamesStaysOneFileThatEveryNameSeesSaved)
{
   const fs::path folder = fresh_folder("atomic-hard-link");
   const record_folder records(folder / "records");
   const fs::path a = folder / "a.tvsx";
   const fs::path b = folder / "other" / "b.tvsx";
   fs::create_directories(b.parent_path());
   ASSERT_TRUE(file::write_atomically(a, "the first version, the longest of all"));
   // 0640, checked at the end to show the in-place saves keep the mode.
   fs::permissions(a, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
   // a and b are now two names of one inode, in different folders.
   fs::create_hard_link(a, b);
   fs::create_symlink("a.tvsx", folder / "link.tvsx");
   const ino_t inode = inode_of(a);

   // Shorter, longer, through the other name, through a symbolic link, and streamed with a gap.
   for (const auto & [target, text] : {std::pair{a, string_base("second")}, std::pair{b, string_base("a third version, longer still than any")},
                                       std::pair{folder / "link.tvsx", string_base("fourth")}})
   {
      // With two names, each save rewrites the shared inode in place, so both names read the new
      // text whether it is shorter or longer.
      ASSERT_TRUE(file::write_atomically(target, text));
      EXPECT_EQ(read_all(a), text);
      EXPECT_EQ(read_all(b), text);
   }
   {
      file::atomic_file out(b);
      out.write("fifth", 5);
      // "fifth" fills bytes 0 to 4, byte 7 gets '!', and bytes 5 and 6 read as zeros; the file is
      // then cut to these 8 bytes.
      out.write_at(7, "!", 1);
      ASSERT_TRUE(out.commit());
   }
   EXPECT_EQ(read_all(a), string_base("fifth\0\0!", 8));
   // Every save kept the same inode, so no name was split off.
   EXPECT_EQ(inode_of(a), inode);
   EXPECT_EQ(inode_of(b), inode);
   EXPECT_TRUE(fs::is_symlink(folder / "link.tvsx"));
   EXPECT_EQ(permission_bits(a), 0640);
   // The record folder is empty again once the saves end.
   EXPECT_EQ(entries_in(records.path()), 0) << "the content and the record go with the save";
   // The four entries are records, a.tvsx, the other folder and link.tvsx.
   EXPECT_EQ(entries_in(folder), 4);

   // Without a record folder the file is left as it is, rather than split from its other names.
   file::set_in_place_record_folder({});
   const outcome<file::written> refused = file::write_atomically(a, "split");
   EXPECT_FALSE(refused);
   // Without a record folder the save refuses a file of two names, says how many, and leaves it
   // unchanged.
   EXPECT_NE(refused.error().find("it has 2 names (hard links)"), string_base::npos) << refused.error();
   EXPECT_EQ(read_all(b), string_base("fifth\0\0!", 8));
   EXPECT_EQ(inode_of(a), inode);
   fs::remove_all(folder);
}

TEST(AtomicFile, ASaveKilledWhileRewritingAFileOfSeveralNamesIsFinishedOrKeptAtTheNextStart)
{
   const fs::path folder = fresh_folder("atomic-cut-short");
   const record_folder records(folder / "records");
   const fs::path a = folder / "wall.tvsx";
   const fs::path b = folder / "copy.tvsx";
   const string_base strOld(4 << 20, 'o');
   const string_base strNew(3 << 20, 'n');
   ASSERT_TRUE(file::write_atomically(a, strOld));
   fs::create_hard_link(a, b);

   // save_killed_midway rewrites a in place and dies by SIGXFSZ, as checked next.
   const int iStatus = save_killed_midway(a, strNew);
   ASSERT_TRUE(WIFSIGNALED(iStatus) && WTERMSIG(iStatus) == SIGXFSZ) << "status " << iStatus;
   const string_base strCut = read_all(b);
   // The cut came after the first MiB: new bytes up to 1 MiB, old bytes after it, at the old 4 MiB
   // length.
   ASSERT_EQ(strCut, strNew.substr(0, 1 << 20) + strOld.substr(1 << 20));
   // The interrupted save left two record entries, one of them ending in "content".
   ASSERT_EQ(entries_in(records.path()), 2);

   // While a save still runs, its lock on the content keeps a start from finishing it.
   fs::path content;
   for (const auto & entry : fs::directory_iterator(records.path()))
   {
      // Keeps the last entry whose path ends in "content".
      content = entry.path().string().ends_with("content") ? entry.path() : content;
   }
   const int fdHeld = ::open(content.c_str(), O_RDONLY);
   ASSERT_EQ(::flock(fdHeld, LOCK_EX | LOCK_NB), 0);
   // While the test holds the lock on the content, as a running save would, nothing is finished or
   // reported.
   EXPECT_TRUE(file::finish_interrupted_saves().empty());
   ::close(fdHeld);

   std::vector<file::interrupted_save> saves = file::finish_interrupted_saves();
   ASSERT_EQ(saves.size(), 1u);
   // With the lock gone the save is finished: both names read the whole new content and the
   // records are removed.
   EXPECT_TRUE(saves[0].is_finished());
   EXPECT_EQ(saves[0].m_pathTarget.as_string(), a.string());
   EXPECT_EQ(read_all(a), strNew);
   EXPECT_EQ(read_all(b), strNew);
   EXPECT_EQ(entries_in(records.path()), 0);

   // Another file took the name since: what was saved is kept beside it, and told.
   const string_base strNewer(3 << 20, 'N');
   ASSERT_TRUE(WIFSIGNALED(save_killed_midway(a, strNewer)));
   // Removing a and writing it again gives a new file under the name, not the one the save was
   // cutting.
   fs::remove(a);
   ASSERT_TRUE(file::write_atomically(a, "another file"));
   saves = file::finish_interrupted_saves();
   ASSERT_EQ(saves.size(), 1u);
   EXPECT_FALSE(saves[0].is_finished());
   EXPECT_EQ(saves[0].m_strWhy, "another file has taken its name since");
   // The kept copy lies beside the target, named from its stem with "-unfinished-save" before the
   // extension.
   EXPECT_EQ(saves[0].m_pathKept.as_string(), (folder / "wall-unfinished-save.tvsx").string());
   EXPECT_EQ(read_all(folder / "wall-unfinished-save.tvsx"), strNewer);
   EXPECT_EQ(read_all(a), "another file");
   EXPECT_EQ(entries_in(records.path()), 0);
   // A second call finds nothing, since the records were removed once the save was reported.
   EXPECT_TRUE(file::finish_interrupted_saves().empty()) << "told once";

   // Where nothing can be made beside the file, what was saved stays in the record folder.
   fs::create_directories(folder / "gone");
   ASSERT_TRUE(file::write_atomically(folder / "gone" / "wall.tvsx", strOld));
   fs::create_hard_link(folder / "gone" / "wall.tvsx", folder / "gone-link.tvsx");
   ASSERT_TRUE(WIFSIGNALED(save_killed_midway(folder / "gone" / "wall.tvsx", strNewer)));
   // Removing the target's folder leaves no place beside the file to keep the content.
   fs::remove_all(folder / "gone");
   saves = file::finish_interrupted_saves();
   ASSERT_EQ(saves.size(), 1u);
   EXPECT_EQ(saves[0].m_strWhy, "the file is no longer there");
   // The content is then kept in the record folder under the target's file name.
   EXPECT_EQ(saves[0].m_pathKept.as_string(), (records.path() / "wall.tvsx").string());
   EXPECT_EQ(read_all(records.path() / "wall.tvsx"), strNewer);
   fs::remove_all(folder);
}

// A save killed at any step of its rewrite is finished by the next start over the file as the cut
// left it, and only then: a file written in place since (by another copy of the program, or a
// backup copied over it) is left alone, and what was saved is kept beside it under a free name.
TEST(AtomicFile, ASaveCutShortIsFinishedOnlyOverTheFileAsTheCutLeftIt)
{
   const fs::path folder = fresh_folder("atomic-cut-steps");
   const record_folder records(folder / "records");
   const fs::path a = folder / "wall.tvsx";
   constexpr std::size_t MiB = 1 << 20;
   struct cut
   {
      const char * pszWhere;
      std::size_t uOld;
      std::size_t uNew;
      // uLimit is the file size limit at which save_killed_midway's save dies.
      rlim_t uLimit;
   };
   // The cuts fall while the record is written, inside or after the first MiB of a shrinking file,
   // and before or past the old end of a growing one.
   const cut cuts[] = {
      {"while the record is written", 4 * MiB, 3 * MiB, 4096},
      {"within the first megabyte", 4 * MiB, 3 * MiB, 64 * 1024},
      {"after the first megabyte", 4 * MiB, 3 * MiB + 100, MiB},
      {"in a file that grows, before its old end", 2 * MiB, 3 * MiB, MiB},
      {"in a file that grows, past its old end", 2 * MiB, 3 * MiB + 100, 2 * MiB + 8192},
   };
   // Counts the kept copies made so far, which sets the number in the next free name.
   int iKept = 0;
   for (const cut & c : cuts)
   {
      SCOPED_TRACE(c.pszWhere);
      const string_base strOld(c.uOld, 'o');
      const string_base strNew(c.uNew, 'n');
      for (const bool bWrittenSince : {false, true})
      {
         SCOPED_TRACE(bWrittenSince ? "written since" : "as the cut left it");
         // Removing the second name first lets write_atomically replace a as a file of one name;
         // the new link then makes the killed save a rewrite in place.
         fs::remove(folder / "copy.tvsx");
         ASSERT_TRUE(file::write_atomically(a, strOld));
         fs::create_hard_link(a, folder / "copy.tvsx");
         const int iStatus = save_killed_midway(a, strNew, c.uLimit);
         ASSERT_TRUE(WIFSIGNALED(iStatus) && WTERMSIG(iStatus) == SIGXFSZ) << "status " << iStatus;
         if (bWrittenSince)
         {
            // Overwrites a few bytes 5000 before the old end, inside the file's length, as a later
            // save in place would.
            std::fstream(a, std::ios::in | std::ios::out | std::ios::binary).seekp(static_cast<std::streamoff>(c.uOld - 5000)) << "a newer save";
         }
         const string_base strBefore = read_all(a);
         const std::vector<file::interrupted_save> saves = file::finish_interrupted_saves();
         EXPECT_EQ(entries_in(records.path()), 0);
         // Only the first cut, at 4096, is below 8192; it dies while the record is written, so the
         // file was never touched and nothing is reported.
         if (c.uLimit < 8192)
         {
            EXPECT_TRUE(saves.empty()) << "the file was never touched";
            EXPECT_EQ(read_all(a), strBefore);
            continue;
         }
         ASSERT_EQ(saves.size(), 1u);
         EXPECT_EQ(saves[0].m_pathTarget.as_string(), a.string());
         EXPECT_EQ(saves[0].is_finished(), !bWrittenSince);
         if (!bWrittenSince)
         {
            // Read through copy.tvsx to show that both names see the finished content.
            EXPECT_EQ(read_all(folder / "copy.tvsx"), strNew);
            continue;
         }
         EXPECT_EQ(saves[0].m_strWhy, "the file was written since, and is left as it is");
         EXPECT_EQ(read_all(a), strBefore);
         // Four cuts have the written-since case, so the kept names are wall-unfinished-save.tvsx,
         // then with -2, -3 and -4 before the extension.
         const fs::path kept = folder / (++iKept == 1 ? string_base("wall-unfinished-save.tvsx") : format("wall-unfinished-save-%d.tvsx", iKept));
         EXPECT_EQ(saves[0].m_pathKept.as_string(), kept.string());
         EXPECT_EQ(read_all(kept), strNew);
      }
   }

   // Killed after the whole content was written, before the file was cut to its length: the
   // file's last piece still holds the old bytes past the new end.
   const string_base strOld(4 * MiB, 'o');
   const string_base strNew(3 * MiB + 100, 'n');
   ASSERT_TRUE(file::write_atomically(a, strOld));
   // copy.tvsx is still a second name from the last round, so this save is also a rewrite in
   // place.
   ASSERT_TRUE(WIFSIGNALED(save_killed_midway(a, strNew)));
   // A stream opened for both reading and writing does not truncate, so the file holds the new
   // bytes followed by the old ones past 3 MiB + 100.
   std::fstream(a, std::ios::in | std::ios::out | std::ios::binary) << strNew;
   const std::vector<file::interrupted_save> saves = file::finish_interrupted_saves();
   ASSERT_EQ(saves.size(), 1u);
   EXPECT_TRUE(saves[0].is_finished());
   // Finishing cuts the file to the new length, so copy.tvsx reads exactly the new content.
   EXPECT_EQ(read_all(folder / "copy.tvsx"), strNew);
   fs::remove_all(folder);
}
