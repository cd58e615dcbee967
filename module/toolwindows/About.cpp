/*
 * Builds the About window: a vertical stack of a fixed 456x256 logo and white captions for the
 * version, the home folder and the data folder. Layer settings fill nothing here. The close button
 * only hides the window and leaves its stored visibility alone.
 */
#include "toolwindows/About.h"

#include "host/context.h"
#include "host/node.h"
#include "orvo/file_system.h"
#include "toolwindows/W_Image.h"
#include "toolwindows/tool_text.h"
#include "zelui/BoxLayout.h"
#include "zelui/Label.h"

namespace Tarvossa_BrisvanePro
{

About::About(zelui::Widget * pparent, Global * pglobal) : SettingsBaseWindow(pparent, pglobal, "About")
{
   set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_fill, rectangle_type<int>{0, 0, 0, 0}, 5));
   auto * plogo = new W_Image<456, 256>(this, pglobal ? pglobal->getContext() : nullptr, "matter://res/logo.png");
   plogo->set_fixed_size({456, 256});
   // Without a controller the data folder line shows an empty path.
   const string_base strDataFolder = pglobal ? pglobal->getFolderToSaveData().as_string() : string_base();
   const string_base lines[] = {
      "Version " + platform::context::node()->application_version(),
      "",
      format("User Dir: %s", dir::home().c_str()),
      format("Data Dir: %s", strDataFolder.c_str()),
      "",
   };
   for (const string_base & strLine : lines)
   {
      auto * plabel = add_caption(this, strLine);
      plabel->set_color(color::white);
   }
}

About::~About() = default;

void About::get_settings_from_layer(const pointer<boxes_layer> &)
{
}

void About::on_close_button()
{
   // Overrides the base close, so the stored visibility and the saved tool-window layout stay
   // unchanged.
   set_visible(false);
}

} // namespace Tarvossa_BrisvanePro
