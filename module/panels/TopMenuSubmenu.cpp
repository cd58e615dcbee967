/*
 * Builds one drop-down of the top menu from its body text, one item per line, and maps item
 * captions to actions. A click or a shortcut looks the caption up in the action table, runs the
 * action and has the screen reload everything; items without an action only fold the menu. During
 * layout the drop-down clamps itself inside its parent. When its items are taller than the room
 * below the strip, it switches to scrolling: the items are placed between two arrow strips
 * starting at `m_iFirstShown`, and clicks on the strips or the wheel move that first item. The
 * one-argument constructor makes an empty drop-down with no items and no action table.
 */
#include "panels/TopMenuSubmenu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

#include "core/Global.h"
#include "core/screen_link.h"
#include "document/boxes_layer.h"
#include "document/image_layer.h"
#include "document/project.h"
#include "orvo/exception.h"
#include "orvo/image_service.h"
#include "panels/WidgetWithBackground.h"
#include "panels/fill_widget.h"
#include "panels/panel_colors.h"
#include "zel2d/context.h"
#include "zelui/BoxLayout.h"
#include "zelui/Label.h"
#include "zelui/Screen.h"
#include "zelui/file_dialog.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

// The four fields of an item line; missing fields are empty.
std::array<string_base, 4> item_fields(scoped_string_base strLine)
{
   std::array<string_base, 4> fields;
   std::size_t iField = 0;
   for (char ch : strLine)
   {
      // Splits on '|' into at most four fields, so a fourth or later '|' stays inside the last
      // field: "Save|Saves|x|S|z" gives "Save", "Saves", "x" and "S|z".
      if (ch == '|' && iField + 1 < fields.size())
      {
         ++iField;
      }
      else
      {
         fields[iField] += ch;
      }
   }
   return fields;
}

void flip(int & iSwitch)
{
   // Any non-zero value becomes 0, and 0 becomes 1.
   iSwitch = iSwitch == 0 ? 1 : 0;
}

// A drop-down opens right under the menu strip.
constexpr int menu_top = 20;
// The strips at the top and foot of a menu too long for the screen, with the arrows that scroll it.
constexpr int scroll_strip_height = 12;

} // namespace

TopMenuSubmenu::TopMenuSubmenu(Global * pglobal, zelui::Widget * pparent, scoped_string_base strBody) :
   HoverContainer(pparent),
   m_pglobal(pglobal)
{
   set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_minimum, 0, 0));
   string_array_base lines;
   lines._add_lines(strBody);
   for (const string_base & strLine : lines)
   {
      add_item(strLine);
   }
   build_action_table();
}

TopMenuSubmenu::TopMenuSubmenu(zelui::Widget * pparent) :
   HoverContainer(pparent)
{
   set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_minimum, 0, 0));
}

TopMenuSubmenu::~TopMenuSubmenu() = default;

void TopMenuSubmenu::add_item(scoped_string_base strLine)
{
   auto [strCaption, strTooltip, strUnused, strShortcut] = item_fields(strLine);
   m_straCaptions.add(strCaption);
   // The item's index is fixed when it is created; the callback uses it to find the caption again.
   unsigned long n = static_cast<unsigned long>(m_straCaptions.count() - 1);
   auto pitem = new WidgetWithBackground(this, panel_colors::menu, panel_colors::menu_hover, panel_colors::menu_selected,
                                         m_pglobal, nullptr);
   pitem->set_layout(new zelui::BoxLayout(zelui::e_orientation_horizontal, zelui::e_alignment_minimum, 2, 0));
   pitem->set_menu_name(strCaption);
   pitem->set_tooltip(strTooltip);
   new zelui::Label(pitem, strCaption, "sans");
   // The shortcut is upper-cased for matching; an empty field gives an empty key, which `shortcut`
   // skips.
   pitem->setAccessKey(upper_case(strShortcut));
   if (!strShortcut.empty())
   {
      // Shown beside the caption as the key in brackets, for example " [s]" for a shortcut of "s".
      new zelui::Label(pitem, create_readable_keycode(strShortcut), "sans");
   }
   pitem->set_callback(
      [this, n]
      {
         std::cout << "Submenu clicked, id: " << n << std::endl;
         clicked_to(n);
         fold();
         return true;
      });
   m_items.push_back(pitem);
}

string_base TopMenuSubmenu::create_readable_keycode(scoped_string_base strKey)
{
   return format(" [%s]", string_base(strKey).c_str());
}

void TopMenuSubmenu::clicked_to(unsigned long n)
{
   // Folding comes first, so the menu is already hidden whatever the action then does.
   fold();
   if (n >= static_cast<unsigned long>(m_straCaptions.count()))
   {
      // An index past the captions throws, after the menu has already been folded.
      throw exception(error_out_of_range, format("menu item %lu out of range", n));
   }
   // Actions are looked up by caption text, so a caption must match its table key exactly; a
   // caption with no action does nothing more.
   auto it = m_actions.find(m_straCaptions[static_cast<long long>(n)]);
   if (it == m_actions.end())
   {
      return;
   }
   it->second();
   // The screen reloads only after an action has run.
   reload_all();
}

void TopMenuSubmenu::reload_all() const
{
   // Nothing reloads without a controller or an app.
   if (screen_link * pscreen = m_pglobal ? m_pglobal->get_app() : nullptr)
   {
      pscreen->reload_all(true);
   }
}

bool TopMenuSubmenu::shortcut(const enumeration<user::enum_key> & ekey) const
{
   for (WidgetWithBackground * pitem : m_items)
   {
      // Items without a shortcut never match; the first item whose key matches, compared by
      // modifier groups, fires and ends the search.
      if (pitem->getAccessKey().empty() ||
          !keyboard::is_equivalent_using_modifiers_groups(ekey, keyboard::string_key(pitem->getAccessKey())))
      {
         continue;
      }
      // The item acts on the value the user sees in the text box being edited.
      if (zelui::Screen * pscreen = screen())
      {
         pscreen->commit_focused_edit();
      }
      pitem->exec();
      // The screen reloads after the item has run.
      reload_all();
      return true;
   }
   return false;
}

void TopMenuSubmenu::fold()
{
   for (WidgetWithBackground * pitem : m_items)
   {
      // Every item loses focus, so no highlight remains when the menu is shown again.
      pitem->killFocus();
   }
   set_visible(false);
   set_need_redraw();
   post_redraw();
}

void TopMenuSubmenu::killFocus()
{
   for (WidgetWithBackground * pitem : m_items)
   {
      pitem->killFocus();
   }
}

void TopMenuSubmenu::show_at(int x)
{
   set_position({x, menu_top});
   // Each opening starts at the first item.
   m_iFirstShown = 0;
   set_visible(true);
}

void TopMenuSubmenu::perform_layout(zel2d::context * pcontext)
{
   // The size the items ask for; the drop-down is shrunk from it only in height.
   const size_type<int> sizeItems = preferred_size(pcontext);
   size_type<int> size = sizeItems;
   point_type<int> point = position();
   if (const zelui::Widget * pparent = parent(); pparent && pparent->width() > 0 && pparent->height() > 0)
   {
      // Keeps the menu inside its parent horizontally: with a parent 800 wide and a menu 200 wide
      // asked for at x 700, x becomes 600; a menu wider than its parent sits at 0.
      point.x = std::clamp(point.x, 0, std::max(0, pparent->width() - size.width));
      // The height is capped at the room below the menu's top; a top below the parent's bottom
      // gives a height of 0.
      size.height = std::min(size.height, std::max(pparent->height() - point.y, 0));
   }
   // Scrolling turns on only when the cap cut some height. The base layout places the items, and
   // `scroll_items(0)` then re-places them between the strips and clamps the first shown item.
   m_bScrolling = size.height < sizeItems.height;
   set_position(point);
   set_size(size);
   zelui::Widget::perform_layout(pcontext);
   if (m_bScrolling)
   {
      scroll_items(0);
   }
}

void TopMenuSubmenu::place_items_shown()
{
   int y = scroll_strip_height;
   const int iBottom = height() - scroll_strip_height;
   for (long long i = 0; i < child_count(); ++i)
   {
      zelui::Widget * pitem = child_at(i);
      // An item shows when it is at or after the first shown one and still fits above the bottom
      // strip; hidden items are parked at `height()`, just below the area, and do not advance y.
      const bool bShown = i >= m_iFirstShown && y + pitem->height() <= iBottom;
      pitem->set_position({pitem->x(), bShown ? y : height()});
      y += bShown ? pitem->height() : 0;
   }
}

zelui::Widget * TopMenuSubmenu::item_at(const point_type<int> & point) const
{
   for (const pointer<zelui::Widget> & pitem : children())
   {
      // Hit-tests in the drop-down's own coordinates, so items parked at `height()` lie outside
      // any point within the menu.
      if (pitem->contains(point - pitem->position()))
      {
         return pitem.get();
      }
   }
   return nullptr;
}

void TopMenuSubmenu::scroll_items(long long iItems)
{
   // The last first item: the one from which every item to the end fits between the strips.
   long long iLastFirst = child_count();
   // Walks back from the last item while each one fits in the room between the strips. With a room
   // of 100 and items 30 high, the last three fit (90), so with 5 items the last first item is 2.
   for (int iRoom = height() - 2 * scroll_strip_height; iLastFirst > 0 && child_at(iLastFirst - 1)->height() <= iRoom;)
   {
      iRoom -= child_at(--iLastFirst)->height();
   }
   // Clamps the new first item to between 0 and the last first item, so scrolling past either end
   // stops there.
   m_iFirstShown = std::clamp(m_iFirstShown + iItems, 0LL, std::max(iLastFirst, 0LL));
   // The items move under a pointer that stays: the one it leaves and the one it comes over are
   // told, so that the highlight and the tooltip follow.
   zelui::Screen * pscreen = screen();
   // Without a screen the point lies off the menu, so no item is found and no enter or leave is
   // sent.
   const point_type<int> point = pscreen ? pscreen->mouse_position() - absolute_position() : point_type<int>{-1, -1};
   zelui::Widget * pbefore = item_at(point);
   place_items_shown();
   zelui::Widget * pafter = item_at(point);
   if (pbefore != pafter)
   {
      // The item left behind hears a leave first, then the new one hears an enter.
      for (const auto & [pitem, bEnter] : {std::pair{pbefore, false}, std::pair{pafter, true}})
      {
         if (pitem)
         {
            pitem->mouse_enter_event(point - pitem->position(), bEnter, pscreen->modifiers());
         }
      }
   }
   set_need_redraw();
   post_redraw();
}

bool TopMenuSubmenu::mouse_button_event(const point_type<int> & point, enumeration<user::enum_mouse> ebutton, bool bDown,
                                        bool bDoubleClick, const enumeration<user::enum_key> & emodifiers)
{
   // While scrolling, presses and releases on either strip are taken here and never reach the
   // items.
   if (m_bScrolling && (point.y < scroll_strip_height || point.y >= height() - scroll_strip_height))
   {
      if (bDown && ebutton == user::e_mouse_left_button)
      {
         // Only a left press scrolls, one item per press: up on the top strip, down on the bottom
         // one.
         scroll_items(point.y < scroll_strip_height ? -1 : 1);
      }
      return true;
   }
   return HoverContainer::mouse_button_event(point, ebutton, bDown, bDoubleClick, emodifiers);
}

bool TopMenuSubmenu::scroll_event(const point_type<int> & point, const size_type<float> & delta)
{
   if (!m_bScrolling)
   {
      return HoverContainer::scroll_event(point, delta);
   }
   // One notch (a delta of 10) is one item; a positive delta scrolls up.
   const long long iNotches = std::lround(delta.height / 10.0f);
   // A delta of 25 rounds to 3 notches and scrolls up 3 items; a delta of 3 rounds to 0 but still
   // moves one item, up for a positive delta and down otherwise.
   scroll_items(iNotches != 0 ? -iNotches : (delta.height > 0.0f ? -1 : 1));
   return true;
}

void TopMenuSubmenu::draw(zel2d::context * pcontext)
{
   // The background goes first, so the items draw over it and the arrows over both.
   fill_widget(pcontext, *this, panel_colors::menu);
   zelui::Widget::draw(pcontext);
   if (m_bScrolling)
   {
      draw_scroll_arrows(pcontext);
   }
}

void TopMenuSubmenu::draw_scroll_arrows(zel2d::context * pcontext)
{
   const auto fx = static_cast<float>(x());
   const auto fy = static_cast<float>(y());
   const auto fMiddle = fx + static_cast<float>(width()) * 0.5f;
   const auto fStrip = static_cast<float>(scroll_strip_height);
   const auto fBottom = fy + static_cast<float>(height());
   const bool bMoreAbove = m_iFirstShown > 0;
   // There is more below when the last item has been parked at `height()` by `place_items_shown`.
   const bool bMoreBelow = child_count() > 0 && child_at(child_count() - 1)->y() >= height();
   zel2d::saved_state state(pcontext);
   // An arrow pointing up (`fDirection` -1) or down (1) with its tip at (fMiddle, fTip).
   auto arrow = [&](float fTip, float fDirection, bool bMore)
   {
      pcontext->begin_path();
      pcontext->move_to(fMiddle, fTip);
      pcontext->line_to(fMiddle - 4.0f, fTip - 4.0f * fDirection);
      pcontext->line_to(fMiddle + 4.0f, fTip - 4.0f * fDirection);
      pcontext->close_path();
      // An arrow with nothing more in its direction takes the hover colour instead of the title
      // colour.
      pcontext->set_fill_color(bMore ? panel_colors::menu_title : panel_colors::menu_hover);
      pcontext->fill();
   };
   // Each tip lies 2 from its strip's middle toward the menu's edge, with its base 4 further
   // inward.
   arrow(fy + fStrip * 0.5f - 2.0f, -1.0f, bMoreAbove);
   arrow(fBottom - fStrip * 0.5f + 2.0f, 1.0f, bMoreBelow);
}

function<void()> TopMenuSubmenu::on_current_screen_layer(const function<void(boxes_layer &)> & edit, layer_change echange) const
{
   Global * pglobal = m_pglobal;
   // Copies the controller, the edit and the change kind rather than `this`; the action does
   // nothing without a controller.
   return [pglobal, edit, echange]
   {
      if (pglobal)
      {
         pglobal->change_current_boxes_layer(echange, edit);
      }
   };
}

void TopMenuSubmenu::build_action_table()
{
   Global * pglobal = m_pglobal;
   // Wraps a member function of the controller into an action that takes no arguments.
   auto controller = [pglobal](auto pfn) { return [pglobal, pfn] { (pglobal->*pfn)(); }; };
   // Makes an action that flips one int field of the current screen layer between 0 and 1 through
   // the controller's layer change.
   auto flip_switch = [this](int BoxesLayerDescription::*pfield)
   {
      return on_current_screen_layer(
         [pfield](boxes_layer & layer) { flip(layer.*pfield); });
   };

   // "New" loads the default layers, then has the controller follow the current layer.
   m_actions["New"] = [pglobal]
   {
      pglobal->load_default_layers();
      pglobal->follow_current_layer();
   };
   m_actions["Open Project..."] = controller(&Global::open_project_button);
   m_actions["Save Project..."] = controller(&Global::save_project_button);
   m_actions["Export PNG..."] = controller(&Global::save_png_button);
   m_actions["Export PSD..."] = controller(&Global::save_psd_button);
   m_actions["Export Resolume Arena..."] = controller(&Global::layers_to_xml);
   m_actions["Add Screen Layer"] = controller(&Global::add_screen_layer);
   m_actions["Add Image Layer"] = [pglobal] { addImageLayer(pglobal); };
   m_actions["Set Logo Layer"] = controller(&Global::setLogoLayer);
   m_actions["Clone Current Layer"] = [pglobal] { pglobal->clone_current_layer(); };
   m_actions["Delete Current Layer"] = controller(&Global::delete_current_layer);
   m_actions["Background Color"] = on_current_screen_layer([](boxes_layer & layer) { layer.switch_all_exclude_boxes(); });
   m_actions["Outline"] = flip_switch(&BoxesLayerDescription::DrawGrid);
   m_actions["Centering Circle"] = flip_switch(&BoxesLayerDescription::DrawCircle);
   m_actions["XY Offsets Label"] =
      on_current_screen_layer([](boxes_layer & layer) { layer.toggle_corner_label(e_corner_top_left); });
   m_actions["Screen Size Label"] = flip_switch(&BoxesLayerDescription::DrawScreenSize);
   m_actions["Cabinet ID"] = flip_switch(&BoxesLayerDescription::DrawBoxesNames);
   m_actions["Power Label"] = flip_switch(&BoxesLayerDescription::DrawPower);
   m_actions["Data Path"] = flip_switch(&BoxesLayerDescription::DrawSnake);
   // Pattern n selects mode n - 1, so "Path Pattern 1" sets mode 0 and "Path Pattern 8" sets mode
   // 7; the edit is marked as a change of paths.
   for (int iPattern = 1; iPattern <= 8; ++iPattern)
   {
      m_actions[format("Path Pattern %d", iPattern)] = on_current_screen_layer(
         [iPattern](boxes_layer & layer) { layer.m_descriptionData.m_iMode = iPattern - 1; }, layer_change::paths);
   }
   m_actions["No Live Output"] = [pglobal] { set_live_output(pglobal, -1); };
   // The tool windows and the links are the screen's own.
   if (screen_link * pscreen = pglobal->get_app())
   {
      // Runs after the table above is filled; without an app the drop-down has only the entries
      // above.
      pscreen->add_menu_actions(m_actions);
   }
}

void TopMenuSubmenu::set_live_output(Global * pglobal, long long iMonitor)
{
   if (screen_link * pscreen = pglobal ? pglobal->get_app() : nullptr)
   {
      pscreen->set_live_output_to_monitor(iMonitor);
   }
}

void TopMenuSubmenu::addImageLayer(Global * pglobal)
{
   if (!pglobal)
   {
      return;
   }
   // The picture is loaded in the dialog's callback, once a file has been picked.
   pglobal->ask_for_file(file::file_dialog::e_kind_open, file_dialog_filters(),
                         [pglobal](file::file_dialog * pdialog) { on_image_layer_picture_chosen(pglobal, pdialog->get_file_path()); });
}

void TopMenuSubmenu::on_image_layer_picture_chosen(Global * pglobal, const file::path & path)
{
   // An empty path adds nothing and shows no error.
   if (path.is_empty())
   {
      return;
   }
   outcome<pointer<image::image>> result = image::load_image(path);
   // A failed load and a picture that is not ok both show the same error and add no layer.
   if (!result || !result.value()->_is_ok())
   {
      pglobal->show_error("Error loading image.");
      return;
   }
   pglobal->add_image_layer(result.value());
}

} // namespace Tarvossa_BrisvanePro
