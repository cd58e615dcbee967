/*
 * Keeps one row widget per layer object, either of the current document or of the presets, keyed
 * by the layer pointer in `m_rows`, and makes those rows the container's children in display
 * order. `syncFromGlobal` is the full pass. It calls `update_children`, which fetches or builds
 * each row through `get_contained_item` and `make_row`, reorders the children and drops the
 * records of gone entries; it then fills every row and thumbnail from its layer. Between syncs,
 * `draw` compares each row's shown look revision with its layer's, refills only the rows that
 * moved on, and lays the list out again when one did. Subclasses supply `finish_new` and `update`
 * for their own controls and index bindings.
 */
#include "panels/ScrollList.h"

#include <algorithm>
#include <unordered_set>

#include "core/Global.h"
#include "document/boxes_layer.h"
#include "document/project.h"
#include "orvo/exception.h"
#include "panels/CheckboxWithFocus.h"
#include "panels/ClickableWidget.h"
#include "panels/LayerPreviewImage.h"
#include "panels/WidgetWithBackground.h"
#include "panels/panel_colors.h"
#include "zelui/BoxLayout.h"
#include "zelui/Button.h"
#include "zelui/GridLayout.h"
#include "zelui/Label.h"
#include "zelui/Screen.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

// Columns or rows of a screen layer, half a box less when a half-size first or last one is set.
string_base grid_count_text(int iCount, bool bHalf)
{
   // Subtracts half a box when a half-size edge is set and prints two decimals: 12 columns with a
   // half column give "11.50", and without one "12.00".
   return format("%.2f", static_cast<double>(iCount) - (bHalf ? 0.5 : 0.0));
}

} // namespace

void ScrollList::list_item::updateFromLayer(const pointer<app_layer> & player)
{
   // The box is ticked when the layer is not hidden; a row whose subclass set no check box skips
   // this step.
   if (m_pcheckboxVisible)
   {
      m_pcheckboxVisible->set_checked(!player->is_hidden(), e_source_sync);
   }
   // Only a screen layer has a grid, so any other layer kind shows "N/A" for columns and rows.
   if (auto pboxes = dynamic_cast<const boxes_layer *>(player.get()))
   {
      // Columns count half a box less when either of the first two half flags is set; rows do when
      // either of the last two is.
      m_plabelColumns->set_caption(grid_count_text(pboxes->Columns, pboxes->HalfColumns[0] || pboxes->HalfColumns[1]));
      m_plabelRows->set_caption(grid_count_text(pboxes->Rows, pboxes->HalfColumns[2] || pboxes->HalfColumns[3]));
   }
   else
   {
      m_plabelColumns->set_caption("N/A");
      m_plabelRows->set_caption("N/A");
   }
   m_plabelWidth->set_caption(format("%d", player->get_full_width()));
   m_plabelHeight->set_caption(format("%d", player->get_full_height()));
   // Recorded last, so that `follow_layer` sees the row as up to date with the revision just
   // shown.
   m_oiRevisionShown = player->look_revision();
}

bool ScrollList::list_item::follow_layer(const pointer<app_layer> & player)
{
   // Before the first fill the optional is empty and never equals a revision, so a row that was
   // never filled always refills here.
   if (m_oiRevisionShown == player->look_revision())
   {
      return false;
   }
   updateFromLayer(player);
   return true;
}

void ScrollList::list_item::set_visible(bool bVisible)
{
   m_prow->set_visible(bVisible);
   m_ppreview->set_visible(bVisible);
   // Hiding lets the thumbnail's cached pictures and layer go; a later `setLayer` is needed to
   // draw it again.
   if (!bVisible)
   {
      m_ppreview->cleanup();
   }
}

void ScrollList::list_item::update_image(zel2d::context * pcontext)
{
   if (m_ppreview)
   {
      m_ppreview->update_image_cache(pcontext);
   }
}

ScrollList::ScrollList(zelui::Widget * pparent, Global * pglobal, bool bLayers) :
   HoverContainer(pparent),
   m_bLayers(bLayers),
   m_pglobal(pglobal),
   m_imagewrapDown(pglobal->getContext(), "matter://res/down.png"),
   m_imagewrapUp(pglobal->getContext(), "matter://res/up.png")
{
   m_rows.reserve(17);
   set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_fill, rectangle_type<int>{5, 5, 0, 5}, 0));
}

ScrollList::~ScrollList() = default;

pointer_array<app_layer> * ScrollList::source_array() const
{
   // The presets list always has its array; only the layers list depends on a document being open.
   if (!m_bLayers)
   {
      return &m_pglobal->get_presets();
   }
   project * pproject = m_pglobal->current_project();
   return pproject ? &pproject->get_layers() : nullptr;
}

pointer<ScrollList::list_item> ScrollList::get_contained_item(long long index)
{
   pointer_array<app_layer> * players = source_array();
   // A negative index, an index past the end or a missing array all give null rather than a row.
   if (index < 0 || !players || !players->has_index(index))
   {
      return nullptr;
   }
   pointer<app_layer> player = (*players)[index];
   if (!player)
   {
      return nullptr;
   }
   // The map slot is created empty on first lookup, so the layer object itself is the row's key. A
   // layer moved within the array keeps its row and only gets its new index through `update`.
   pointer<list_item> & pentry = m_rows[player.get()];
   if (pentry)
   {
      update(pentry.get(), index);
      return pentry;
   }
   // The new row is stored into the map slot through the reference, so the next call for this
   // layer takes the branch above.
   pentry = make_row(index, player.get());
   return pentry;
}

pointer<ScrollList::list_item> ScrollList::make_row(long long index, app_layer *)
{
   // The row is parented to the list at once; `update_children` later decides its place among the
   // children.
   auto prow = new WidgetWithBackground(this, panel_colors::side_panel, panel_colors::row_hover, panel_colors::row_selected,
                                        m_pglobal, nullptr);
   prow->set_layout(new zelui::BoxLayout(zelui::e_orientation_horizontal, zelui::e_alignment_fill, 0, 0));
   pointer<list_item> pitem = make_pointer<list_item>();
   pitem->m_prow = prow;
   pitem->m_pinner = new ClickableWidget(prow, m_pglobal);
   // Two columns: each `value_pair` adds a caption label and then a value label, so names and
   // figures line up in pairs.
   pitem->m_pinner->set_layout(new zelui::GridLayout(zelui::e_orientation_horizontal, 2, zelui::e_alignment_middle, 0, 0));
   auto value_pair = [&](const char * pszName)
   {
      new zelui::Label(pitem->m_pinner, pszName, "sans");
      return new zelui::Label(pitem->m_pinner, "", "sans");
   };
   pitem->m_plabelWidth = value_pair("Width");
   pitem->m_plabelHeight = value_pair("Height");
   pitem->m_plabelColumns = value_pair("Columns");
   pitem->m_plabelRows = value_pair("Rows");
   pitem->m_plabelRows->set_fixed_size({50, 16});
   // The subclass controls go in before the thumbnail, so the preview ends the row; the record's
   // index is still -1 at this point.
   finish_new(pitem.get(), index);
   pitem->m_ppreview = new LayerPreviewImage(prow, m_pglobal);
   on_init_contained_item(pitem.get(), index);
   // Only here does the row get its real index and its callbacks.
   update(pitem.get(), index);
   return pitem;
}

void ScrollList::on_init_contained_item(list_item *, long long)
{
}

long long ScrollList::get_layer_index(app_layer * player)
{
   pointer_array<app_layer> * players = source_array();
   // A null layer or a missing source array gives -1 without searching.
   return player && players ? players->find_first(player) : -1;
}

long long ScrollList::child_layer_index(zelui::Widget * pwidget)
{
   if (!pwidget)
   {
      return -1;
   }
   // A linear search over every row record, hidden ones included; the index comes from the layer's
   // current place in the array, not from the row's stored index.
   for (auto & [player, pitem] : m_rows)
   {
      if (pwidget == pitem->m_prow.get() || pwidget == pitem->m_pinner || pwidget == pitem->m_ppreview)
      {
         return get_layer_index(player);
      }
   }
   return -1;
}

void ScrollList::update_children()
{
   pointer_array<app_layer> * players = source_array();
   // Without an array the loop runs zero times, and every child is removed below.
   long long iCount = players ? players->count() : 0;
   // The rows in display order: the layer list shows the last layer at the top.
   std::vector<pointer<zelui::Widget>> rows(static_cast<std::size_t>(iCount));
   for (long long i = 0; i < iCount; ++i)
   {
      // An empty slot leaves a null hole in `rows`, which is erased after the loop.
      if (!(*players)[i])
      {
         continue;
      }
      pointer<list_item> pitem = get_contained_item(i);
      if (!pitem || !pitem->m_prow)
      {
         // A non-null slot must yield a row with its widget; failing that throws instead of
         // skipping.
         throw exception(error_failed, "");
      }
      // For the layers list with 3 layers, index 0 goes to child 2 and index 2 to child 0; presets
      // keep their own index.
      long long iChild = m_bLayers ? iCount - 1 - i : i;
      rows[static_cast<std::size_t>(iChild)] = pitem->m_prow;
   }
   std::erase(rows, nullptr);
   // Rows of entries that left the array stop being children (their records keep them).
   for (long long i = child_count() - 1; i >= 0; --i)
   {
      if (std::find(rows.begin(), rows.end(), children()[i]) == rows.end())
      {
         remove_child_at(i);
      }
   }
   forget_rows_of_entries_gone(players);
   for (auto & prow : rows)
   {
      // Rows already parented here are left in place; only new or returning rows are added.
      if (prow->parent() != this)
      {
         add_child(prow.get());
      }
   }
   // Reordered in place, so that a row being dragged stays the screen's drag widget.
   zelui::Screen * pscreen = screen();
   // The lock stays empty without a screen. Otherwise it holds the screen's children mutex until
   // the function returns, covering both the clear and the refill.
   std::unique_lock<std::recursive_mutex> lock;
   if (pscreen)
   {
      lock = std::unique_lock(pscreen->children_mutex());
   }
   // Clearing and refilling the array, rather than removing and adding children, leaves each row's
   // parent unchanged.
   children().clear();
   for (auto & prow : rows)
   {
      children().add(prow);
   }
}

void ScrollList::forget_rows_of_entries_gone(const pointer_array<app_layer> * players)
{
   std::unordered_set<const app_layer *> entries;
   // With a null `players` the set stays empty and every row counts as gone.
   for (long long i = 0; players && i < players->count(); ++i)
   {
      entries.insert((*players)[i].get());
   }
   std::erase_if(m_rows, [&entries](const auto & entry) {
      const auto & [player, pitem] = entry;
      // Rows still in the array, and rows without a thumbnail, are always kept.
      if (entries.contains(player) || !pitem->m_ppreview)
      {
         return false;
      }
      // Read before `cleanup`, which drops the thumbnail's own reference. A count of 1 means only
      // the thumbnail held the layer, so the record is erased; otherwise the row stays for the
      // layer's return.
      const bool bLastReference = pitem->m_ppreview->layer() && pitem->m_ppreview->layer()->reference_count() == 1;
      pitem->m_ppreview->cleanup();
      return bLastReference;
   });
}

void ScrollList::syncFromGlobal(zel2d::context * pcontext)
{
   // A handle below 1 means the arrow picture is not loaded yet, so loading is deferred to the
   // drawing context and retried on each sync until it succeeds.
   if (m_imagewrapDown.handle() < 1)
   {
      m_imagewrapDown.defer_load_image(pcontext);
   }
   if (m_imagewrapUp.handle() < 1)
   {
      m_imagewrapUp.defer_load_image(pcontext);
   }
   project * pproject = m_pglobal->current_project();
   // With no document the layers list leaves its rows untouched; the presets list continues with
   // no current layer.
   if (m_bLayers && !pproject)
   {
      return;
   }
   update_children();
   pointer_array<app_layer> * players = source_array();
   pointer<app_layer> pcurrent = pproject ? pproject->current_layer() : nullptr;
   for (long long i = 0; i < players->count(); ++i)
   {
      pointer<app_layer> player = (*players)[i];
      if (!player)
      {
         continue;
      }
      // The entry is non-null here, so `update_children` has already made its row, and this call
      // only refreshes the row's index.
      pointer<list_item> pitem = get_contained_item(i);
      pitem->m_prow->set_visible(true);
      pitem->m_ppreview->set_visible(true);
      pitem->m_ppreview->setLayer(pcontext, player.get());
      pitem->updateFromLayer(player);
      if (m_bLayers)
      {
         // Only the layers list marks the current layer's row as focused; every other row is told
         // it is not.
         pitem->m_prow->focus_event(player == pcurrent);
      }
   }
   set_need_layout();
   // Goes over every record, including hidden rows and rows of gone entries, so each thumbnail
   // redraws only when its look or size changed.
   for (auto & [player, pitem] : m_rows)
   {
      pitem->m_ppreview->refresh(pcontext);
   }
   set_need_layout();
   set_need_redraw();
   post_redraw();
}

bool ScrollList::follow_layers()
{
   pointer_array<app_layer> * players = source_array();
   bool bFollowed = false;
   for (long long i = 0; players && i < players->count(); ++i)
   {
      const pointer<app_layer> & player = (*players)[i];
      if (auto it = player ? m_rows.find(player.get()) : m_rows.end(); it != m_rows.end())
      {
         // The call comes before the `||` so that every row is followed, even after one has
         // already changed.
         bFollowed = it->second->follow_layer(player) || bFollowed;
      }
   }
   return bFollowed;
}

void ScrollList::draw(zel2d::context * pcontext)
{
   // New figures may take other widths than the ones the rows were laid out for.
   if (follow_layers())
   {
      perform_layout(pcontext);
   }
   HoverContainer::draw(pcontext);
}

void ScrollList::removeAll()
{
   // Hides every row and lets each thumbnail go, but keeps all records and children; the next
   // `syncFromGlobal` shows them again.
   for (auto & [player, pitem] : m_rows)
   {
      pitem->set_visible(false);
   }
}

} // namespace Tarvossa_BrisvanePro
