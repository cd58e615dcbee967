#include "orvo/in_place_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

#include "orvo/atomic_file.h"
#include "orvo/descriptor.h"
#include "orvo/file_system.h"

namespace file
{

namespace
{

// The content and the record of a save are named after the content file's number on the disk,
// which no other file there has while it lives, and a mark that no user gives a file of their own.
constexpr std::string_view content_mark = "~brisvane-content";
constexpr std::string_view record_mark = "~brisvane-record";
constexpr std::string_view record_magic = "in-place save 2\n";
// The first records said nothing of the file as it was: a save they record is never finished over
// the file, whose state after the cut cannot be checked.
constexpr std::string_view record_magic_without_old_content = "in-place save 1\n";

// Bytes copied at a time.
constexpr std::size_t copy_step = 1024 * 1024;
// The file as it was is hashed in pieces of a page: a write cut short by a signal stops at the end
// of a page, so that every piece is either written over whole or as it was.
constexpr std::size_t piece_size = 4096;
static_assert(copy_step % piece_size == 0);

// Names of a content file that could not be put back: the file's own, then with a number.
constexpr int kept_names = 100;

std::mutex g_mutexFolder;
path g_pathFolder;

// The file as it was before the rewrite, by hashes of its pieces: `m_pieces[i]` of its bytes from
// i * piece_size on, up to a piece_size or its end, and `m_uTail` of the bytes of it that the new
// content's last piece leaves (from the new content's end to the end of that piece, where the file
// was longer).
struct old_content
{
   std::uint64_t m_uSize = 0;
   std::uint64_t m_uTail = 0;
   std::vector<std::uint64_t> m_pieces;
};

// What a record holds: the file rewritten, as it was when the save began, and the content's size.
struct record
{
   std::filesystem::path m_pathTarget;
   std::uint64_t m_uDevice = 0;
   std::uint64_t m_uInode = 0;
   std::uint64_t m_uSize = 0;
   // None in a record of the first kind.
   std::optional<old_content> m_oold;
};

string_base record_text(const record & r)
{
   string_base strText = string_base(record_magic) +
                         format("device %llu\ninode %llu\nsize %llu\nold-size %llu\nold-tail %llu\n", static_cast<unsigned long long>(r.m_uDevice),
                                static_cast<unsigned long long>(r.m_uInode), static_cast<unsigned long long>(r.m_uSize),
                                static_cast<unsigned long long>(r.m_oold->m_uSize), static_cast<unsigned long long>(r.m_oold->m_uTail));
   for (const std::uint64_t uPiece : r.m_oold->m_pieces)
   {
      strText += format("piece %llu\n", static_cast<unsigned long long>(uPiece));
   }
   return strText + "target " + r.m_pathTarget.string();
}

// Takes "KEY NUMBER\n" from the front of the text.
std::optional<std::uint64_t> take_number(std::string_view & text, std::string_view key)
{
   std::uint64_t u = 0;
   if (!text.starts_with(key) || text.size() <= key.size() || text[key.size()] != ' ')
   {
      return std::nullopt;
   }
   const char * pBegin = text.data() + key.size() + 1;
   const auto [pEnd, error] = std::from_chars(pBegin, text.data() + text.size(), u);
   if (error != std::errc() || pEnd == text.data() + text.size() || *pEnd != '\n')
   {
      return std::nullopt;
   }
   text.remove_prefix(static_cast<std::size_t>(pEnd - text.data()) + 1);
   return u;
}

std::optional<old_content> take_old_content(std::string_view & text)
{
   const std::optional<std::uint64_t> oSize = take_number(text, "old-size");
   const std::optional<std::uint64_t> oTail = oSize ? take_number(text, "old-tail") : std::nullopt;
   if (!oTail)
   {
      return std::nullopt;
   }
   old_content old{*oSize, *oTail, {}};
   while (const std::optional<std::uint64_t> oPiece = take_number(text, "piece"))
   {
      old.m_pieces.push_back(*oPiece);
   }
   if (old.m_pieces.size() != (old.m_uSize + piece_size - 1) / piece_size)
   {
      return std::nullopt;
   }
   return old;
}

std::optional<record> parse_record(std::string_view text)
{
   const bool bOldContent = text.starts_with(record_magic);
   if (!bOldContent && !text.starts_with(record_magic_without_old_content))
   {
      return std::nullopt;
   }
   text.remove_prefix(record_magic.size());
   const std::optional<std::uint64_t> oDevice = take_number(text, "device");
   const std::optional<std::uint64_t> oInode = oDevice ? take_number(text, "inode") : std::nullopt;
   const std::optional<std::uint64_t> oSize = oInode ? take_number(text, "size") : std::nullopt;
   const std::optional<old_content> oold = oSize && bOldContent ? take_old_content(text) : std::nullopt;
   constexpr std::string_view target_key = "target ";
   if (!oSize || (bOldContent && !oold) || !text.starts_with(target_key) || text.size() == target_key.size())
   {
      return std::nullopt;
   }
   return record{std::filesystem::path(text.substr(target_key.size())), *oDevice, *oInode, *oSize, oold};
}

string_base errno_text(const char * pszStep)
{
   return format("%s failed: %s", pszStep, std::strerror(errno));
}

// The file's content and record, by the content file's number.
std::filesystem::path content_path(const std::filesystem::path & folder, std::uint64_t uNumber)
{
   return folder / (std::to_string(uNumber) + std::string(content_mark));
}

std::filesystem::path record_path(const std::filesystem::path & folder, std::uint64_t uNumber)
{
   return folder / (std::to_string(uNumber) + std::string(record_mark));
}

void sync_folder(const std::filesystem::path & folder)
{
   const descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
   if (fd.get() >= 0)
   {
      ::fsync(fd.get());
   }
}

// Reads exactly `size` bytes at the offset; false at a failure or the file's end.
bool read_at(int fd, char * p, std::size_t size, std::uint64_t uOffset)
{
   while (size > 0)
   {
      const ssize_t iRead = ::pread(fd, p, size, static_cast<off_t>(uOffset));
      if (iRead < 0 && errno == EINTR)
      {
         continue;
      }
      if (iRead <= 0)
      {
         return false;
      }
      p += iRead;
      size -= static_cast<std::size_t>(iRead);
      uOffset += static_cast<std::uint64_t>(iRead);
   }
   return true;
}

// FNV-1a, 64 bits: evidence against a file changed by accident, not against one made to collide.
std::uint64_t hash_of(const char * p, std::size_t size)
{
   std::uint64_t u = 0xcbf29ce484222325ULL;
   for (std::size_t i = 0; i < size; ++i)
   {
      u = (u ^ static_cast<unsigned char>(p[i])) * 0x100000001b3ULL;
   }
   return u;
}

// Hands the file's bytes from `uFrom` (a piece's start) to `uTo` to `take` piece by piece, with
// each piece's index; false where they cannot be read or `take` says no.
template <typename Take>
bool for_each_piece(int fd, std::uint64_t uFrom, std::uint64_t uTo, const Take & take)
{
   std::vector<char> buffer(copy_step);
   for (; uFrom < uTo; uFrom += copy_step)
   {
      const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(copy_step, uTo - uFrom));
      if (!read_at(fd, buffer.data(), size, uFrom))
      {
         return false;
      }
      for (std::size_t uPiece = 0; uPiece < size; uPiece += piece_size)
      {
         if (!take(static_cast<std::size_t>((uFrom + uPiece) / piece_size), hash_of(buffer.data() + uPiece, std::min(piece_size, size - uPiece))))
         {
            return false;
         }
      }
   }
   return true;
}

// The hash of the file's bytes from `uFrom` to `uTo`, at most a piece; none where they cannot be read.
std::optional<std::uint64_t> hash_of_range(int fd, std::uint64_t uFrom, std::uint64_t uTo)
{
   char buffer[piece_size];
   const std::size_t size = static_cast<std::size_t>(uTo - uFrom);
   if (!read_at(fd, buffer, size, uFrom))
   {
      return std::nullopt;
   }
   return hash_of(buffer, size);
}

std::uint64_t round_up_to_piece(std::uint64_t u)
{
   return (u + piece_size - 1) / piece_size * piece_size;
}

// Hashes the file of `uSize` bytes before new content of `uNewSize` bytes is written over it.
std::optional<old_content> read_old_content(int fd, std::uint64_t uSize, std::uint64_t uNewSize)
{
   old_content old{uSize, 0, {}};
   const bool bRead = for_each_piece(fd, 0, uSize, [&old](std::size_t, std::uint64_t uHash) {
      old.m_pieces.push_back(uHash);
      return true;
   });
   const std::uint64_t uTailEnd = std::min(round_up_to_piece(uNewSize), uSize);
   const std::optional<std::uint64_t> oTail = bRead ? hash_of_range(fd, std::min(uNewSize, uTailEnd), uTailEnd) : std::nullopt;
   if (!oTail)
   {
      return std::nullopt;
   }
   old.m_uTail = *oTail;
   return old;
}

// How many bytes, from the start, the file and the content have alike, up to `uLength`.
std::uint64_t common_prefix(int fdFile, int fdContent, std::uint64_t uLength)
{
   std::vector<char> bytesFile(copy_step);
   std::vector<char> bytesContent(copy_step);
   for (std::uint64_t uDone = 0; uDone < uLength; uDone += copy_step)
   {
      const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(copy_step, uLength - uDone));
      if (!read_at(fdFile, bytesFile.data(), size, uDone) || !read_at(fdContent, bytesContent.data(), size, uDone))
      {
         return uDone;
      }
      const auto [pFile, pContent] = std::mismatch(bytesFile.data(), bytesFile.data() + size, bytesContent.data());
      if (pFile != bytesFile.data() + size)
      {
         return uDone + static_cast<std::uint64_t>(pFile - bytesFile.data());
      }
   }
   return uLength;
}

// Whether the file (open as `fdTarget`, `uSize` bytes long) is as a rewrite cut short can have
// left it: the content's first bytes written over the file as it was, from the start, or the
// content whole. Where the rewrite stopped is read from the file itself: what is there like the
// content is taken as written, and the rest must be the file as it was, by the record's hashes.
// A piece of the old file written over in part cannot be checked, and counts as changed.
bool is_as_cut_left_it(int fdTarget, std::uint64_t uSize, int fdContent, const record & r)
{
   const old_content & old = *r.m_oold;
   const std::uint64_t uAlike = common_prefix(fdTarget, fdContent, std::min(uSize, r.m_uSize));
   if (uAlike == r.m_uSize && uSize == r.m_uSize)
   {
      return true;
   }
   // Written past the old end: all of the old file was written over, with content from the start.
   if (uSize > old.m_uSize)
   {
      return uAlike == uSize;
   }
   if (uSize != old.m_uSize)
   {
      return false;
   }
   std::uint64_t uFrom = uAlike / piece_size * piece_size;
   if (uAlike == r.m_uSize && uAlike % piece_size != 0)
   {
      const std::uint64_t uTailEnd = std::min(round_up_to_piece(uAlike), old.m_uSize);
      if (hash_of_range(fdTarget, uAlike, uTailEnd) != old.m_uTail)
      {
         return false;
      }
      uFrom = uTailEnd;
   }
   return for_each_piece(fdTarget, uFrom, old.m_uSize, [&old](std::size_t iPiece, std::uint64_t uHash) { return uHash == old.m_pieces[iPiece]; });
}

// A rewrite that failed, and whether the target may be cut short by it.
struct rewrite_failure
{
   string_base m_strWhy;
   bool m_bTargetTouched = false;
};

// Why the file open as `fdTarget` (-1: not opened, errno says why) is not the one the save began
// on; nothing when it is.
std::optional<rewrite_failure> check_same_file(int fdTarget, struct stat & st, const record & r)
{
   if (fdTarget < 0 || ::fstat(fdTarget, &st) != 0)
   {
      return rewrite_failure{errno == ENOENT ? string_base("the file is no longer there") : errno_text("opening the file")};
   }
   if (st.st_dev != r.m_uDevice || st.st_ino != r.m_uInode)
   {
      return rewrite_failure{"another file has taken its name since"};
   }
   return std::nullopt;
}

// Copies `uSize` bytes from the start of one file to the start of another; the step that failed.
std::optional<string_base> copy_bytes(int fdFrom, int fdTo, std::uint64_t uSize)
{
   std::vector<char> buffer(copy_step);
   for (std::uint64_t uDone = 0; uDone < uSize;)
   {
      const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(copy_step, uSize - uDone));
      if (!read_at(fdFrom, buffer.data(), size, uDone))
      {
         return errno != 0 ? errno_text("reading what was saved") : string_base("what was saved ends early");
      }
      for (std::size_t uWritten = 0; uWritten < size;)
      {
         const ssize_t i = ::pwrite(fdTo, buffer.data() + uWritten, size - uWritten, static_cast<off_t>(uDone + uWritten));
         if (i < 0 && errno != EINTR)
         {
            return errno_text("writing it");
         }
         uWritten += static_cast<std::size_t>(std::max<ssize_t>(i, 0));
      }
      uDone += size;
   }
   return std::nullopt;
}

// Rewrites the file of the record, open as `fdTarget` and still the one the save began on, with
// the content's bytes, cuts it to their length and flushes it.
std::optional<rewrite_failure> rewrite(int fdTarget, const struct stat & stTarget, int fdContent, const record & r)
{
   // Room for what the file grows by is taken first, so that a full disk stops the save before
   // anything of the file is changed.
   if (r.m_uSize > static_cast<std::uint64_t>(stTarget.st_size) &&
       ::fallocate(fdTarget, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(r.m_uSize)) != 0 && errno != EOPNOTSUPP)
   {
      return rewrite_failure{errno_text("making room for it")};
   }
   errno = 0;
   if (const std::optional<string_base> ostrFailed = copy_bytes(fdContent, fdTarget, r.m_uSize))
   {
      return rewrite_failure{*ostrFailed, true};
   }
   if (::ftruncate(fdTarget, static_cast<off_t>(r.m_uSize)) != 0)
   {
      return rewrite_failure{errno_text("cutting it to its new length"), true};
   }
   if (::fsync(fdTarget) != 0)
   {
      return rewrite_failure{errno_text("flushing it"), true};
   }
   return std::nullopt;
}

// The record first: a content file without one is a save that never began to rewrite its file.
void remove_record_and_content(const std::filesystem::path & pathRecord, const std::filesystem::path & pathContent)
{
   ::unlink(pathRecord.c_str());
   ::unlink(pathContent.c_str());
}

// Copies what was saved beside the file, to the first free name of "wall-unfinished-save.tvsx",
// "wall-unfinished-save-2.tvsx", ...: written whole and flushed under no name first, so that a copy
// cut short leaves nothing, and named only where no file has the name.
outcome<path> copy_beside(int fdContent, const struct stat & stContent, const std::filesystem::path & target)
{
   const std::filesystem::path folder = target.parent_path();
   const descriptor fdCopy(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
   if (fdCopy.get() < 0)
   {
      return failure(errno_text("making a file beside it"));
   }
   errno = 0;
   if (const std::optional<string_base> ostrFailed = copy_bytes(fdContent, fdCopy.get(), static_cast<std::uint64_t>(stContent.st_size)))
   {
      return failure(*ostrFailed);
   }
   if (::fchmod(fdCopy.get(), stContent.st_mode & 07777) != 0 || ::fsync(fdCopy.get()) != 0)
   {
      return failure(errno_text("flushing the copy"));
   }
   const string_base strStem = target.stem().string();
   const string_base strExtension = target.extension().string();
   const string_base strCopy = format("/proc/self/fd/%d", fdCopy.get());
   for (int iTry = 1; iTry <= kept_names; ++iTry)
   {
      const std::filesystem::path name =
         folder / (iTry == 1 ? format("%s-unfinished-save%s", strStem.c_str(), strExtension.c_str())
                             : format("%s-unfinished-save-%d%s", strStem.c_str(), iTry, strExtension.c_str()));
      if (::linkat(AT_FDCWD, strCopy.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      {
         sync_folder(folder);
         return path(name);
      }
      if (errno != EEXIST)
      {
         return failure(errno_text("naming the copy"));
      }
   }
   return failure(format("the %d names it may take are all taken", kept_names));
}

// Keeps the content of a save that cannot be finished: beside the file it was for, or, where that
// cannot be, in the record folder under the file's name; where it could not be moved either, it
// stays where it is.
path keep_content(const std::filesystem::path & pathContent, int fdContent, const struct stat & stContent, const std::filesystem::path & target)
{
   if (const outcome<path> copied = copy_beside(fdContent, stContent, target))
   {
      ::unlink(pathContent.c_str());
      return copied.value();
   }
   const std::filesystem::path folder = pathContent.parent_path();
   const string_base strStem = target.stem().string();
   const string_base strExtension = target.extension().string();
   const outcome<path> kept = rename_to_free_name(pathContent, kept_names, [&](int iTry) {
      return path(folder / (iTry == 1 ? target.filename().string() : format("%s-%d%s", strStem.c_str(), iTry, strExtension.c_str())));
   });
   return kept ? kept.value() : path(pathContent);
}

// Why a save cut short cannot be finished over its file (open as `fdTarget`), or nothing.
std::optional<rewrite_failure> check_finishable(int fdTarget, struct stat & stTarget, int fdContent, std::uint64_t uContentSize,
                                                const record & r)
{
   if (uContentSize != r.m_uSize)
   {
      return rewrite_failure{"what was saved is not whole"};
   }
   if (std::optional<rewrite_failure> ofailure = check_same_file(fdTarget, stTarget, r))
   {
      return ofailure;
   }
   if (!r.m_oold)
   {
      return rewrite_failure{"its record does not say how the file was when the save began, so it is left as it is"};
   }
   if (!is_as_cut_left_it(fdTarget, static_cast<std::uint64_t>(stTarget.st_size), fdContent, r))
   {
      return rewrite_failure{"the file was written since, and is left as it is"};
   }
   return std::nullopt;
}

// Finishes the one save whose content file this is, unless a running save holds it.
std::optional<interrupted_save> finish(const std::filesystem::path & pathContent)
{
   const descriptor fdContent(::open(pathContent.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
   struct stat st = {};
   if (fdContent.get() < 0 || ::flock(fdContent.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(fdContent.get(), &st) != 0 || !S_ISREG(st.st_mode))
   {
      return std::nullopt;
   }
   const std::filesystem::path pathRecord = record_path(pathContent.parent_path(), st.st_ino);
   if (!is_name_taken(pathRecord))
   {
      // Cut short before the record was written, or after the file was rewritten and its record
      // removed: either way the file is whole.
      ::unlink(pathContent.c_str());
      return std::nullopt;
   }
   const outcome<string_base> text = read_all(pathRecord);
   const std::optional<record> orecord = text ? parse_record(text.value()) : std::nullopt;
   if (!orecord)
   {
      // Which file it is for is not known: both stay, and are told at every start.
      return interrupted_save{{}, pathContent, text ? format("its record \"%s\" cannot be read", pathRecord.c_str()) : text.error()};
   }
   const descriptor fdTarget(::open(orecord->m_pathTarget.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
   struct stat stTarget = {};
   std::optional<rewrite_failure> ofailure =
      check_finishable(fdTarget.get(), stTarget, fdContent.get(), static_cast<std::uint64_t>(st.st_size), *orecord);
   if (!ofailure)
   {
      ofailure = rewrite(fdTarget.get(), stTarget, fdContent.get(), *orecord);
   }
   if (!ofailure)
   {
      remove_record_and_content(pathRecord, pathContent);
      return interrupted_save{orecord->m_pathTarget, {}, {}};
   }
   const path pathKept = keep_content(pathContent, fdContent.get(), st, orecord->m_pathTarget);
   if (pathKept.as_string() != pathContent.string())
   {
      ::unlink(pathRecord.c_str());
   }
   return interrupted_save{orecord->m_pathTarget, pathKept, ofailure->m_strWhy};
}

} // namespace

void set_in_place_record_folder(const path & folder)
{
   const std::lock_guard lock(g_mutexFolder);
   g_pathFolder = folder;
}

path in_place_record_folder()
{
   const std::lock_guard lock(g_mutexFolder);
   return g_pathFolder;
}

outcome<> save_in_place(int fdContent, const string_base & strNamed, const std::filesystem::path & target, const struct stat & stTarget)
{
   auto give_up = [&strNamed](const string_base & strWhy) {
      if (!strNamed.empty())
      {
         ::unlink(strNamed.c_str());
      }
      return failure(strWhy);
   };
   struct stat st = {};
   if (::fstat(fdContent, &st) != 0)
   {
      return give_up(errno_text("reading the new content's size"));
   }
   record r{target, static_cast<std::uint64_t>(stTarget.st_dev), static_cast<std::uint64_t>(stTarget.st_ino),
            static_cast<std::uint64_t>(st.st_size), std::nullopt};
   // The file as it is before the rewrite goes into the record, by which the next start tells a
   // file that the rewrite left cut short from one written since.
   const descriptor fdTarget(::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
   struct stat stNow = {};
   if (const std::optional<rewrite_failure> ofailure = check_same_file(fdTarget.get(), stNow, r))
   {
      return give_up(ofailure->m_strWhy);
   }
   r.m_oold = read_old_content(fdTarget.get(), static_cast<std::uint64_t>(stNow.st_size), r.m_uSize);
   if (!r.m_oold)
   {
      return give_up(errno_text("reading the file as it was"));
   }
   const std::filesystem::path folder = in_place_record_folder();
   const std::filesystem::path pathContent = content_path(folder, st.st_ino);
   const std::filesystem::path pathRecord = record_path(folder, st.st_ino);
   // Pass 1: the content and its record are named, and the names are on the disk.
   if ((!strNamed.empty() ? ::rename(strNamed.c_str(), pathContent.c_str())
                          : ::linkat(AT_FDCWD, format("/proc/self/fd/%d", fdContent).c_str(), AT_FDCWD, pathContent.c_str(), AT_SYMLINK_FOLLOW)) != 0)
   {
      return give_up(errno_text("naming the new content"));
   }
   if (const outcome<written> recorded = write_atomically(pathRecord, record_text(r)); !recorded)
   {
      ::unlink(pathContent.c_str());
      return failure(format("keeping a record of the save failed: %s", recorded.error().c_str()));
   }
   sync_folder(folder);
   // Pass 2: the file itself.
   if (const std::optional<rewrite_failure> ofailure = rewrite(fdTarget.get(), stNow, fdContent, r))
   {
      if (ofailure->m_bTargetTouched)
      {
         return failure(format("%s, so it may now be cut short; what was saved is kept in \"%s\", and the next start of the "
                               "program finishes the save",
                               ofailure->m_strWhy.c_str(), pathContent.c_str()));
      }
      remove_record_and_content(pathRecord, pathContent);
      return failure(ofailure->m_strWhy);
   }
   remove_record_and_content(pathRecord, pathContent);
   return {};
}

std::vector<interrupted_save> finish_interrupted_saves()
{
   const std::filesystem::path folder = in_place_record_folder();
   std::vector<std::filesystem::path> contents;
   std::error_code error;
   for (const auto & entry : std::filesystem::directory_iterator(folder, error))
   {
      if (entry.path().filename().string().ends_with(content_mark))
      {
         contents.push_back(entry.path());
      }
   }
   std::vector<interrupted_save> saves;
   for (const std::filesystem::path & pathContent : contents)
   {
      if (std::optional<interrupted_save> osave = finish(pathContent))
      {
         saves.push_back(std::move(*osave));
      }
   }
   return saves;
}

} // namespace file
