/*
 * Implements the document controller that sits between the widgets and the document parts it owns.
 * The constructor makes the data folder and keeps its fault for a later report. Every edit goes
 * through `change_layer` or `change_document`; both apply the edit, mark the document changed and
 * tell the screen what to redraw. Layer list operations run in `m_layers` and come back as an
 * optional index that `show_layers_changed` makes current. File buttons go through `ask_for_file`,
 * which allows one dialog at a time; picture exports are only queued on `m_exporter`, and a redraw
 * lets the frame build write them.
 */
#include "core/Global.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include <unistd.h>

#include "core/data_folder.h"
#include "core/frame_builder.h"
#include "core/screen_link.h"
#include "core/top_menu_string.h"
#include "document/app_layer.h"
#include "document/boxes_layer.h"
#include "document/image_layer.h"
#include "document/project.h"
#include "orvo/file_system.h"
#include "orvo/in_place_save.h"
#include "orvo/trace.h"
#include "zelui/MessageDialog.h"
#include "zelui/file_dialog.h"
#include "zelui/interaction.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

// The completion that hands the dialog's path (empty after a cancel) to `pfnChosen` of `part`.
template <typename Part, typename Member>
function<void(file::file_dialog *)> path_to(Part & part, Member pfnChosen)
{
   // The lambda holds `part` by reference, so `part` must outlive the dialog. A cancelled dialog's
   // empty path reaches the member unchanged, and the member must handle it.
   return [&part, pfnChosen](file::file_dialog * pdialog) { (part.*pfnChosen)(pdialog->get_file_path()); };
}

} // namespace

file::file_dialog_filter file_dialog_filters()
{
   // The static local is built once, on the first call; C++ makes that initialization thread-safe.
   // Each call returns a copy.
   static const file::file_dialog_filter s_filter{
      {"PNG image", "*.png"}, {"JPG image", "*.jpg"}, {"BMP image", "*.bmp"}, {"TGA image", "*.tga"}};
   return s_filter;
}

// The frame builder's error callback captures `this`. That is sound because the builder is a
// `unique_ptr` member and is destroyed with this object.
Global::Global(screen_link * pscreen) :
   m_pscreen(pscreen), m_pframebuilder(std::make_unique<frame_builder>([this](scoped_string_base strMessage) { show_error(strMessage); }))
{
   // An empty string means the folder is usable. With a fault, an empty path is given as the
   // record folder instead of a folder that cannot be written.
   m_strDataFolderFault = make_data_folder();
   // Files of several names are saved in place under records kept here (see `finish_interrupted_saves`).
   file::set_in_place_record_folder(m_strDataFolderFault.empty() ? getFolderToSaveData() / "unfinished-saves" : file::path());
}

string_base Global::make_data_folder() const
{
   const file::path pathFolder = getFolderToSaveData();
   // The checks run in order and stop at the first failure: no folder at all, then the folder
   // cannot be made, then it exists but is not writable.
   if (pathFolder.is_empty())
   {
      return dir::no_home_text;
   }
   if (outcome<file::written> result = dir::make(pathFolder); !result)
   {
      return result.error();
   }
   if (::access(pathFolder.c_str(), W_OK) != 0)
   {
      // `errno` is read straight after the failed `access`, before any other call can change it.
      return std::strerror(errno);
   }
   return {};
}

void Global::report_data_folder_fault(scoped_string_base strWhy)
{
   // An explicit reason wins over the fault found at construction. Called with no argument after a
   // clean start, both are empty and nothing is traced or shown.
   const string_base strReason = strWhy.empty() ? m_strDataFolderFault : string_base(strWhy);
   if (strReason.empty())
   {
      return;
   }
   trace("the data folder cannot be written: %s", strReason.c_str());
   // `exchange` sets the flag and returns its old value. Every call with a reason is traced, but
   // only the first one shows the box; a second call only traces.
   if (std::exchange(m_bDataFolderFaultTold, true))
   {
      return;
   }
   const file::path pathFolder = getFolderToSaveData();
   // The folder is shown as "(none)" when no data folder could be found, which is the
   // `no_home_text` case.
   show_error(format("The data folder \"%s\" cannot be written: %s.\n\nPresets added, the logo layer and the window layout are "
                     "kept only until the program ends.",
                     pathFolder.is_empty() ? "(none)" : pathFolder.c_str(), strReason.c_str()));
}

void Global::finish_interrupted_saves() const
{
   // Each returned record gets its own box, so three cut-short saves give three boxes.
   for (const file::interrupted_save & save : file::finish_interrupted_saves())
   {
      if (save.is_finished())
      {
         show_error(format("A save of \"%s\" was cut short when the program last ran. It is now finished: the file holds what was saved.",
                           save.m_pathTarget.c_str()));
         continue;
      }
      // A record without a target path is named only as "A save".
      const string_base strWhich = save.m_pathTarget.is_empty() ? string_base("A save") : format("A save of \"%s\"", save.m_pathTarget.c_str());
      show_error(format("%s was cut short, and cannot be finished: %s.\n\nWhat was saved is kept as \"%s\".", strWhich.c_str(),
                        save.m_strWhy.c_str(), save.m_pathKept.c_str()));
   }
}

Global::~Global() = default;

void Global::initialize_main()
{
}

void Global::finalize_main()
{
   // `initialize_main` has nothing to do. Here the frame image's handle is let go before the
   // framework tears down.
   m_pframebuilder->release_image();
}

file::path Global::getFolderToSaveData() const
{
   return data_folder::folder_to_save_data();
}

string_base Global::getAppNameForStorage() const
{
   return data_folder::app_name_for_storage();
}

string_base Global::get_menu_string() const
{
   return gettopMenuString();
}

void Global::set_is_retina(bool bRetina)
{
   m_bRetina = bRetina;
   // Marking changed makes the next draw rebuild the frame for the new setting.
   set_changed();
}

pointer_array<app_layer> & Global::get_presets()
{
   return m_presets.layers();
}

long long Global::get_presets_count()
{
   return get_presets().count();
}

void Global::set_current_layer_index(long long index)
{
   // The document is marked only when a project exists and it reports that the index actually
   // changed.
   if (current_project() && current_project()->set_current_layer_index(index))
   {
      set_changed();
   }
}

void Global::set_changed()
{
   // Inside `change_document` this returns without setting the flag or redrawing, and
   // `change_document` marks once when the edit ends.
   if (m_bDocumentEditRunning)
   {
      return;
   }
   {
      std::lock_guard lock(m_mutexObject);
      // The exchange is made under `m_mutexObject`. The raster-label path of `change_document`
      // sets the flag without this lock.
      m_bChanged.exchange(true);
   }
   // The live output shows the same frame, so it redraws with the canvas.
   if (m_pscreen)
   {
      m_pscreen->redraw_canvas();
      m_pscreen->redraw_live_output();
   }
}

bool Global::take_changed() noexcept
{
   // The read and the clear are one atomic step, so a mark made between them cannot be lost.
   return m_bChanged.exchange(false);
}

void Global::reload_all()
{
   if (m_pscreen)
   {
      m_pscreen->reload_all(true);
   }
   set_changed();
}

void Global::follow_current_layer()
{
   if (m_pscreen)
   {
      m_pscreen->update_settings_visibility();
   }
   set_changed();
}

void Global::show_error(scoped_string_base strText) const
{
   // The `%.*s` precision bounds the read to `size()` characters, so the text needs no terminator.
   trace("Error: %.*s", static_cast<int>(strText.size()), strText.data());
   if (!m_pscreen)
   {
      return;
   }
   // The screen holds the box as its child until the box is answered and closes itself.
   auto * pdialog =
      new zelui::MessageDialog(m_pscreen, zelui::MessageDialog::e_type_warning, "Error", strText, "OK", "Cancel", zelui::MessageDialog::e_one_button);
   // The box is only shown here; this returns before it is answered, and the "Cancel" label is
   // unused with one button.
   pdialog->center();
   pdialog->set_need_redraw();
   pdialog->post_redraw();
}

bool Global::call_after(std::chrono::milliseconds delay, const function<void()> & call)
{
   user::interaction * pinteraction = main_window();
   if (pinteraction)
   {
      pinteraction->call_after(delay, call);
   }
   // The result says only whether a window existed to take the call, not whether `call` has run.
   return pinteraction != nullptr;
}

bool Global::defer_build_frame(bool bDocument, zel2d::context * pcontext)
{
   return m_framecycle.run(bDocument, pcontext);
}

void Global::give_memory_back()
{
   // The mutex is recursive, so a thread that already holds the frame lock can call this without
   // deadlock.
   std::lock_guard lock(frame_mutex());
   if (pointer<project> pproject = current_project())
   {
      for (const pointer<app_layer> & player : pproject->get_layers())
      {
         player->drop_redraw_cache();
      }
      // This runs after every layer's redraw cache has been dropped.
      m_pframebuilder->put_pictures_in_place(*pproject, nullptr);
   }
}

void Global::add_to_tab_order(zelui::Widget * pwidget)
{
   m_focusorder.add(pwidget);
}

bool Global::on_skip_focus(const enumeration<user::enum_key> & emodifiers)
{
   // `m_pscreen` may be null here.
   return m_focusorder.skip(emodifiers, m_pscreen);
}

void Global::redraw_screen()
{
   if (m_pscreen)
   {
      m_pscreen->set_need_layout();
      m_pscreen->set_need_redraw();
      m_pscreen->post_redraw();
   }
}

void Global::set_current_layer_on_screen(long long index)
{
   if (m_pscreen)
   {
      // With a screen, the screen switches the current layer and updates its own views. Without
      // one, only the document's index is set, so a controller without a screen still follows the
      // layer.
      m_pscreen->setCurrentLayerTo(index, true);
   }
   else
   {
      set_current_layer_index(index);
   }
}

void Global::show_layers_changed(const std::optional<long long> & oindex)
{
   // An empty optional means the layer edit changed nothing: nothing is marked and nothing is
   // redrawn.
   if (oindex)
   {
      set_current_layer_on_screen(*oindex);
      set_changed();
      redraw_screen();
   }
}

bool Global::change_current_layer(layer_change echange, const function<void(app_layer &)> & edit)
{
   project * pproject = current_project();
   // Without a project the layer is null, and `change_layer` returns false.
   return change_layer(pproject ? pproject->current_layer() : nullptr, echange, edit);
}

bool Global::change_current_boxes_layer(layer_change echange, const function<void(boxes_layer &)> & edit, also_shown eshown)
{
   project * pproject = current_project();
   // The lambda adapts the boxes edit to `change_layer`'s `app_layer` signature with a
   // `static_cast`, which relies on `current_boxes_layer` returning a boxes layer.
   return change_layer(pproject ? pproject->current_boxes_layer() : nullptr, echange,
                       [&](app_layer & layer) { edit(static_cast<boxes_layer &>(layer)); }, eshown);
}

bool Global::change_layer(const pointer<app_layer> & player, layer_change echange, const function<void(app_layer &)> & edit,
                          also_shown eshown)
{
   if (!player)
   {
      return false;
   }
   // An empty kind equals the value-initialized enum. The edit then runs bare, and only its own
   // setters mark anything; any other kind wraps it in `app_layer::change`. `show_also` runs in
   // both cases.
   if (echange == layer_change{})
   {
      edit(*player);
   }
   else
   {
      player->change(echange, [&] { edit(*player); });
   }
   show_also(eshown);
   return true;
}

void Global::show_also(also_shown eshown)
{
   // `power_total` only refreshes the power total, while `grid` also dirties the right panel and
   // redraws the screen.
   if (!m_pscreen || eshown == also_shown::nothing)
   {
      return;
   }
   m_pscreen->update_power_amperes();
   if (eshown == also_shown::grid)
   {
      m_pscreen->set_right_panel_dirty();
      m_pscreen->set_need_redraw();
      m_pscreen->post_redraw();
   }
}

bool Global::change_document(document_change echange, const function<void(project &)> & edit)
{
   project * pproject = current_project();
   if (!pproject)
   {
      return false;
   }
   {
      // What the edit's setters mark is held: the document is marked once, below.
      struct holding
      {
         // The destructor clears the flag even if `edit` throws, so `set_changed` is not left
         // muted for good.
         bool & m_bRunning;
         ~holding() { m_bRunning = false; }
      } hold{m_bDocumentEditRunning};
      m_bDocumentEditRunning = true;
      edit(*pproject);
   }
   // A new raster size takes the full `set_changed` path, with the lock and the canvas and
   // live-output redraws. A label change sets the flag directly and asks only for a screen redraw.
   if (echange == document_change::raster_size)
   {
      set_changed();
      return true;
   }
   m_bChanged.exchange(true);
   if (m_pscreen)
   {
      m_pscreen->set_need_redraw();
      m_pscreen->post_redraw();
   }
   return true;
}

void Global::add_screen_layer()
{
   if (project * pproject = current_project())
   {
      pproject->new_boxes_layer();
   }
}

void Global::add_image_layer(const pointer<image::image> & ppicture)
{
   project * pproject = current_project();
   // `new_image_layer` is called only when a project exists, and its result is still checked for
   // null.
   pointer<image_layer> player = pproject ? pproject->new_image_layer() : nullptr;
   if (!player)
   {
      return;
   }
   // The picture first: it gives the layer the aspect that the size setters keep.
   player->change(layer_change::look, [&]
   {
      player->set_image(ppicture);
      player->set_width(ppicture->width());
      player->set_height(ppicture->height());
   });
   // The new layer is current, so the tool windows switch to its kind and the document is marked.
   follow_current_layer();
}

void Global::insert_layer_at(const pointer<app_layer> & player, long long index)
{
   show_layers_changed(m_layers.insert(player, index));
}

pointer<app_layer> Global::clone_current_layer()
{
   pointer<app_layer> pcopy = m_layers.copy_of_current();
   if (pcopy)
   {
      // The copy goes directly above the current layer: with current id 2, it is inserted at 3.
      insert_layer_at(pcopy, current_project()->get_current_layer_id() + 1);
   }
   return pcopy;
}

void Global::delete_current_layer()
{
   show_layers_changed(m_layers.erase_current());
}

bool Global::move_layer_to_visual(long long iTarget, long long iSource)
{
   // Only the rows of the side panel's layer list ask for the moves.
   if (!m_pscreen || !m_pscreen->has_layer_list() || !m_layers.move(iTarget, iSource))
   {
      // This is also reached without a screen or a layer list; the `||` then stops before
      // `m_layers.move` runs, so nothing moves.
      return false;
   }
   // The moved layer, now at `iTarget`, becomes current.
   set_current_layer_on_screen(iTarget);
   return true;
}

void Global::move_layer_to_visual_top_by_1(long long index)
{
   // Only a returned index moves the selection; without one, nothing is changed on screen.
   if (const std::optional<long long> oindex = m_layers.raise(index))
   {
      set_current_layer_on_screen(*oindex);
   }
}

void Global::move_layer_to_visual_bottom_by_1(long long index)
{
   if (const std::optional<long long> oindex = m_layers.lower(index))
   {
      set_current_layer_on_screen(*oindex);
   }
}

void Global::clone_preset_to_layers(long long index)
{
   insert_layer_at(m_layers.copy_of_preset(index), -1);
}

void Global::clone_current_layer_to_preset()
{
   // A copy is added as the first preset only when one was made.
   if (pointer<app_layer> pcopy = m_layers.screen_copy_of_current())
   {
      m_presets.add_first(pcopy);
   }
}

void Global::delete_preset(long long index)
{
   m_presets.erase_at(index);
}

void Global::load_default_presets()
{
   m_presets.load_default();
}

void Global::load_project_from_file(const file::path & path)
{
   m_project.load_from_file(path);
}

void Global::load_default_layers()
{
   m_project.load_default_layers();
}

user::interaction * Global::main_window() const
{
   return m_pscreen ? m_pscreen->get_interaction() : nullptr;
}

void Global::ask_for_file(file::file_dialog::enum_kind ekind, const file::file_dialog_filter & filter,
                          const function<void(file::file_dialog *)> & onchosen)
{
   user::interaction * pinteraction = main_window();
   // A second request while a dialog is open is dropped, and its `onchosen` never runs.
   if (!pinteraction || m_bAskingForFile)
   {
      return;
   }
   m_bAskingForFile = true;
   // `onchosen` is captured by value because the caller's function may be gone when the answer
   // arrives. The flag is cleared before `onchosen` runs, so the completion can open another
   // dialog.
   auto answered = [this, onchosen](file::file_dialog * pdialog)
   {
      m_bAskingForFile = false;
      onchosen(pdialog);
   };
   if (ekind == file::file_dialog::e_kind_save)
   {
      pinteraction->pick_single_file_to_save(filter, answered);
   }
   else
   {
      pinteraction->pick_single_file_to_open(filter, answered);
   }
}

void Global::open_project_button()
{
   // Opening a project accepts only `*.tvsx`, while saving also offers "All Files".
   ask_for_file(file::file_dialog::e_kind_open, {{"tvsx Project File", "*.tvsx"}}, path_to(m_project, &project_store::load_from_file));
}

void Global::save_project_button()
{
   ask_for_file(file::file_dialog::e_kind_save, {{"Tvsx Project Files", "*.tvsx"}, {"All Files", "*.*"}},
                path_to(m_project, &project_store::save_chosen));
}

void Global::open_presets_button()
{
   ask_for_file(file::file_dialog::e_kind_open, {{"Tvsx Presets File", "*.tvsx_presets"}},
                path_to(m_presets, &preset_store::open_chosen));
}

void Global::save_presets_button()
{
   ask_for_file(file::file_dialog::e_kind_save, {{"Tvsx Presets File", "*.tvsx_presets"}},
                path_to(m_presets, &preset_store::save_chosen));
}

void Global::setLogoLayer()
{
   ask_for_file(file::file_dialog::e_kind_open, file_dialog_filters(), path_to(*this, &Global::on_logo_picture_chosen));
}

void Global::on_logo_picture_chosen(const file::path & path)
{
   // When `put_logo_picture` fails, nothing changes. Otherwise the logo layer is the last one:
   // with 5 layers, index 4 becomes current, and the logo layer is then saved.
   if (m_project.put_logo_picture(path))
   {
      show_layers_changed(current_project()->get_layers_count() - 1);
      save_logo_layer();
   }
}

void Global::save_logo_layer()
{
   m_project.save_logo_layer();
}

void Global::save_image_button()
{
   // "Save Image" goes through the replace question, while the PNG and PSD buttons queue the
   // export straight away.
   ask_for_file(file::file_dialog::e_kind_save, exporter::picture_filter(), [this](file::file_dialog * pdialog) { on_save_image_chosen(pdialog); });
}

void Global::save_png_button()
{
   ask_for_file(file::file_dialog::e_kind_save, exporter::one_format_filter({"PNG Image", "*.png"}),
                [this](file::file_dialog * pdialog) { request_save_to_image_file(pdialog); });
}

void Global::save_psd_button()
{
   ask_for_file(file::file_dialog::e_kind_save, exporter::one_format_filter({"PSD Document", "*.psd"}),
                [this](file::file_dialog * pdialog) { request_save_to_image_file(pdialog); });
}

void Global::layers_to_xml()
{
   // Unlike picture exports, the XML is written at once by the completion.
   ask_for_file(file::file_dialog::e_kind_save, {{"Resolute Arena XML Document", "*.xml"}}, path_to(m_exporter, &exporter::write_screen_setup));
}

void Global::on_save_image_chosen(file::file_dialog * pdialog)
{
   const file::path & path = pdialog->get_file_path();
   // A cancel does nothing.
   if (path.is_empty())
   {
      return;
   }
   // A chooser that already asked before replacing the file is not asked after.
   if (!file::exists(path) || pdialog->is_overwrite_confirmed() || !m_pscreen)
   {
      // The export is queued directly when the file is new, the chooser already confirmed, or
      // there is no screen to ask on.
      request_save_to_image_file(pdialog);
      return;
   }
   auto * pquestion = new zelui::MessageDialog(m_pscreen, zelui::MessageDialog::e_type_warning, "Replace file",
                                               format("File \"%s\" already exists.\n\nDo you want to replace it?", path.c_str()),
                                               "Yes", "No", zelui::MessageDialog::e_two_buttons);
   // The answer holds the dialog until it arrives.
   pointer<file::file_dialog> pdialogHeld(pdialog);
   // Button 0 is "Yes"; "No" drops the export, and `pdialogHeld` keeps the dialog alive until the
   // answer arrives.
   pquestion->set_callback(
      [this, pdialogHeld](int iButton)
      {
         if (iButton == 0)
         {
            request_save_to_image_file(pdialogHeld.get());
         }
      });
   pquestion->center();
   pquestion->set_need_redraw();
   pquestion->post_redraw();
}

void Global::request_save_to_image_file(file::file_dialog * pdialog)
{
   // Any earlier pending export is replaced. The redraw makes the next frame build write this one.
   m_exporter.set_pending(pointer<file::file_dialog>(pdialog));
   if (user::interaction * pinteraction = main_window())
   {
      pinteraction->set_need_redraw();
      pinteraction->post_redraw();
   }
}

} // namespace Tarvossa_BrisvanePro
