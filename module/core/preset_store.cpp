#include "core/preset_store.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/Global.h"
#include "core/file_reports.h"
#include "document/boxes_layer.h"
#include "document/project.h"
#include "document/strings.h"
#include "orvo/file_lock.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

const char * const g_pszPresetsExtension = "tvsx_presets";

// Another copy of the program holds the presets' lock only while it merges and writes a small file;
// a wait this short is not felt, and one longer means that copy hangs.
constexpr std::chrono::milliseconds presets_lock_wait{500};
// Presets that could not be saved are tried again this often, each time without waiting for the
// lock: soon after the lock is let go they are in the file, and the screen is never held.
constexpr std::chrono::seconds presets_retry_delay{1};

// The presets dialogs' rule: the extension is added unless the name ends with it already.
file::path with_presets_extension(const file::path & path)
{
   return path.with_deferred_extension(g_pszPresetsExtension);
}

// Moves a presets file to the first free name of "STEM.tvsx_presets", "STEM-2.tvsx_presets", ...
// in the folder of `pathBeside`, never replacing a file.
outcome<file::path> move_to_free_presets_name(const file::path & path, const file::path & pathBeside, const char * pszStem)
{
   return file::rename_to_free_name(path, 100, [&pathBeside, pszStem](int iTry) {
      return pathBeside.folder() / (iTry == 1 ? format("%s.tvsx_presets", pszStem) : format("%s-%d.tvsx_presets", pszStem, iTry));
   });
}

// Moves an autosave file that did not read whole out of the way of the next autosave, to the first
// free name of "autosaved-unread.tvsx_presets", "autosaved-unread-2.tvsx_presets", ..., so that the
// presets in it are never replaced by others.
outcome<file::path> keep_unread_autosave(const file::path & path)
{
   return move_to_free_presets_name(path, path, "autosaved-unread");
}

// The built-in screen presets draw all their boxes, in their default look.
void reset_built_in(pointer_array<app_layer> & presets)
{
   for (const pointer<app_layer> & player : presets)
   {
      if (auto * pboxes = dynamic_cast<boxes_layer *>(player.get()))
      {
         pboxes->change(layer_change::look, [pboxes]
         {
            pboxes->ExcludeBoxes.clear();
            pboxes->DrawBoxes = 1;
            pboxes->apply_defaults();
         });
      }
   }
}

} // namespace

preset_store::preset_store(Global & global) : m_global(global)
{
}

preset_store::~preset_store() = default;

project & preset_store::document()
{
   if (!m_pdocument)
   {
      m_pdocument = make_pointer<project>(&m_global);
   }
   return *m_pdocument;
}

pointer_array<app_layer> & preset_store::layers()
{
   return document().get_layers();
}

file::path preset_store::autosave_file_name() const
{
   return m_global.data_file("autosaved.tvsx_presets");
}

void preset_store::load_default()
{
   const file::path path = autosave_file_name();
   // Taken before the reading: a file replaced meanwhile is then merged at the next save. Only
   // looked at here: the reading itself refuses what is no regular file (a FIFO would otherwise
   // hold the start until some program wrote into it).
   const std::optional<file::stamp> ostamp = file::stamp_of(path);
   layers().clear();
   if (ostamp)
   {
      if (const outcome<> taken = take_file(path, "None of its presets were loaded."); !taken)
      {
         const outcome<file::path> kept = keep_unread_autosave(path);
         m_global.show_error(taken.error() + "\n\n" +
                             (kept ? format("The file is kept as \"%s\"; the built-in presets are used.", kept->c_str())
                                   : format("It could not be moved aside (%s): the next preset added or deleted replaces it.", kept.error().c_str())));
      }
   }
   if (layers().is_empty())
   {
      load_from_string(getPresetsSource());
      reset_built_in(layers());
   }
   // The built-in presets stand for an autosave file that is not there or gave none.
   remember_saved(ostamp);
   m_global.reload_all();
}

outcome<container_read> preset_store::load_from_string(scoped_string_base strText)
{
   size_type<int> sizeIgnored;
   outcome<layers_read> read = document().create_layers_from_string(sizeIgnored, strText, project::presets_magic_v2);
   // Presets read in part would replace the whole set, and the autosave after them.
   if (read && read->is_whole())
   {
      layers() = std::move(read->m_layers);
   }
   return read;
}

outcome<> preset_store::take_file(const file::path & path, const string_base & strKept)
{
   const outcome<string_base> read = document().read_container_file(path);
   if (!read)
   {
      return failure(format("The presets file \"%s\" cannot be read: %s", path.c_str(), read.error().c_str()));
   }
   const outcome<container_read> report = load_from_string(read.value());
   if (!report)
   {
      return failure(format("\"%s\" is not a Brisvane presets file.", path.c_str()));
   }
   if (!report->is_whole())
   {
      return failure(read_faults_text(format("The presets file \"%s\"", path.c_str()), report.value(), strKept));
   }
   return {};
}

bool preset_store::load_from_file(const file::path & path)
{
   if (path.is_empty())
   {
      return false;
   }
   // The presets and their autosave are kept when the file is not read whole: they would be lost.
   const long long iInUse = layers().count();
   if (const outcome<> taken = take_file(path, iInUse > 0 ? format("None of its presets were loaded; the %lld presets in use are kept.", iInUse)
                                                          : string_base("None of its presets were loaded, and the file is left as it is."));
       !taken)
   {
      m_global.show_error(taken.error());
      return false;
   }
   m_global.reload_all();
   if (path.as_string() != autosave_file_name().as_string())
   {
      auto_save();
   }
   return true;
}

void preset_store::save_to_file(const file::path & path)
{
   if (path.is_empty())
   {
      return;
   }
   report_write(m_global, "The presets file", path, document().save_preset_to_file(path));
}

void preset_store::open_chosen(const file::path & path)
{
   if (!path.is_empty())
   {
      load_from_file(with_presets_extension(path));
   }
}

void preset_store::save_chosen(const file::path & path)
{
   if (!path.is_empty())
   {
      save_to_file(with_presets_extension(path));
   }
}

// Why a try left the presets in use out of the autosave file: a write that failed, which the data
// folder's own report tells, or the text of a box.
struct preset_store::unsaved
{
   string_base m_strText;
   bool m_bWriteFailed = false;
};

void preset_store::auto_save()
{
   save(presets_lock_wait, "The presets in use are kept, and saved as soon as they can be, at the latest when the program ends.");
}

void preset_store::retry_save()
{
   m_bRetryAsked = false;
   if (m_bUnsaved)
   {
      save(std::chrono::milliseconds(0), {});
   }
}

void preset_store::save_before_end()
{
   if (!m_bUnsaved)
   {
      return;
   }
   std::optional<unsaved> ofailure = write_autosave(presets_lock_wait, {});
   m_bUnsaved = ofailure.has_value();
   m_bFailureTold = false;
   if (!ofailure)
   {
      return;
   }
   // The program ends: what the autosave cannot take is kept in a file of its own, for the user.
   const outcome<file::path> kept = keep_unsaved_beside_autosave();
   const string_base strThen = kept ? format("The presets in use are kept in \"%s\" instead.", kept.value().c_str())
                                    : format("They could not be kept elsewhere either (%s): the presets added or deleted since the last "
                                             "save are lost.", kept.error().c_str());
   ofailure->m_strText += (ofailure->m_strText.ends_with('\n') ? "" : " ") + strThen;
   tell(*ofailure);
}

outcome<file::path> preset_store::keep_unsaved_beside_autosave()
{
   const file::path path = autosave_file_name();
   const file::path pathWritten = path.folder() / format("autosaved-unsaved-%d.part", static_cast<int>(::getpid()));
   if (const outcome<file::written> written = document().save_preset_to_file(pathWritten); !written)
   {
      return failure(written.error());
   }
   outcome<file::path> kept = move_to_free_presets_name(pathWritten, path, "autosaved-unsaved");
   if (!kept)
   {
      std::error_code error;
      std::filesystem::remove(std::filesystem::path(pathWritten.c_str()), error);
   }
   return kept;
}

void preset_store::save(std::chrono::milliseconds wait, const string_base & strThen)
{
   const std::optional<unsaved> ofailure = write_autosave(wait, strThen);
   m_bUnsaved = ofailure.has_value();
   if (!ofailure)
   {
      m_bFailureTold = false;
      return;
   }
   if (!std::exchange(m_bFailureTold, true))
   {
      tell(*ofailure);
   }
   retry_later();
}

std::optional<preset_store::unsaved> preset_store::write_autosave(std::chrono::milliseconds wait, const string_base & strThen)
{
   const file::path path = autosave_file_name();
   // A lock file that cannot be made leaves the save to the write below, which tells why.
   const file::file_lock lock(m_global.data_file("autosaved.tvsx_presets.lock"), wait);
   if (lock.is_busy())
   {
      return unsaved{format("The presets could not be saved to \"%s\": %s.\n\n", path.c_str(), lock.failure().c_str()) + strThen};
   }
   if (const outcome<> taken = take_saved_elsewhere(path); !taken)
   {
      return unsaved{taken.error()};
   }
   if (outcome<file::written> result = document().save_preset_to_file(path); !result)
   {
      return unsaved{result.error(), true};
   }
   remember_saved(file::stamp_of(path));
   return std::nullopt;
}

void preset_store::tell(const unsaved & failure)
{
   if (failure.m_bWriteFailed)
   {
      m_global.report_data_folder_fault(failure.m_strText);
   }
   else
   {
      m_global.show_error(failure.m_strText);
   }
}

void preset_store::retry_later()
{
   if (!m_bRetryAsked)
   {
      m_bRetryAsked = m_global.call_after(presets_retry_delay, [this] { retry_save(); });
   }
}

outcome<> preset_store::take_saved_elsewhere(const file::path & path)
{
   const std::optional<file::stamp> ostamp = file::stamp_of(path);
   if (!ostamp || ostamp == m_ostampSaved)
   {
      return {};
   }
   const outcome<string_base> read = document().read_container_file(path);
   size_type<int> sizeIgnored;
   const outcome<layers_read> theirs = read ? document().create_layers_from_string(sizeIgnored, read.value(), project::presets_magic_v2)
                                           : outcome<layers_read>(failure(read.error()));
   // Presets missing from a file not read whole would count as removed there: the file is moved
   // aside whole, as at the start, and the presets in use take its place.
   if (!theirs || !theirs->is_whole())
   {
      const string_base strChanged =
         format("The autosaved presets \"%s\" were changed by another program, and cannot be read whole. ", path.c_str());
      const outcome<file::path> kept = keep_unread_autosave(path);
      if (!kept)
      {
         return failure(strChanged + format("They could not be moved aside (%s), so they are left as they are, and the %lld presets in "
                                            "use are not saved.",
                                            kept.error().c_str(), layers().count()));
      }
      m_global.show_error(strChanged + format("They are kept as \"%s\", and the %lld presets in use are saved in their place.", kept->c_str(),
                                              layers().count()));
   }
   else
   {
      pointer_array<app_layer> & presets = layers();
      pointer_array<app_layer> merged = merge_presets(m_saved, presets, theirs->m_layers);
      if (!std::ranges::equal(merged, presets))
      {
         presets = std::move(merged);
         m_global.reload_all();
      }
   }
   return {};
}

void preset_store::remember_saved(const std::optional<file::stamp> & ostamp)
{
   m_saved = preset_versions(layers());
   m_ostampSaved = ostamp;
}

void preset_store::add_first(const pointer<app_layer> & pcopy)
{
   pcopy->set_document(&document());
   layers().insert_at(0, pcopy);
   show_and_save();
}

void preset_store::erase_at(long long index)
{
   if (!layers().has_index(index))
   {
      return;
   }
   layers().erase_at(index);
   show_and_save();
}

void preset_store::show_and_save()
{
   m_global.reload_all();
   auto_save();
}

} // namespace Tarvossa_BrisvanePro
