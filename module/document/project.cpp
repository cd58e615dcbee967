/*
 * Holds a document's layer list and works on it: it creates layers already tied to this document
 * and its controller, inserts them, tracks the current one, finds or makes the logo layer, numbers
 * the data and power runs of screen layers, and fills the document with default or loaded content.
 * Run numbering walks the list from the last index down. A live base_run_numbers_hold puts
 * precomputed numbers in m_pbaserunnumbersHeld and restores the pointer that was there before when
 * it ends. Paper-size setters store raw values and mark the controller changed, while the getters
 * never return less than 1.
 */
#include "document/project.h"

#include <algorithm>
#include <utility>

#include "document/OffscreenDraw.h"
#include "document/boxes_layer.h"
#include "document/image_layer.h"
#include "orvo/file_system.h"
#include "orvo/image.h"
#include "orvo/trace.h"

namespace Tarvossa_BrisvanePro
{

namespace
{

// The raster label lines drawn at most, before the raster size.
constexpr long long raster_label_lines_drawn = 4;

} // namespace

project::project(document_controller * pcontroller) :
   m_pcontroller(pcontroller), m_pbudget(std::make_shared<picture_budget>(picture_budget::limit_for_this_process()))
{
   // dynamic_cast gives a null pointer for a null controller or for one that is not a particle.
   initialize(dynamic_cast<particle *>(pcontroller));
}

// Layers that outlive the document (a clone, a preset held elsewhere) must not keep a dangling
// back reference to it.
// The list may hold empty slots (it is open to its users); they are no layers and are passed over.
project::~project()
{
   for (const pointer<app_layer> & player : m_layera)
   {
      // Only layers still pointing at this document are cleared; a layer that was moved to another
      // document keeps its reference.
      if (player && player->get_document() == this)
      {
         player->set_document(nullptr);
      }
   }
}

void project::get_raster_label_lines(string_array_base & straOut)
{
   // With five stored lines "A", " ", "B", "C", "D", only the first four are looked at, so the
   // output is "A", "B", "C", then the size line.
   const long long iCount = std::min(m_straRasterLabel.count(), raster_label_lines_drawn);
   for (long long i = 0; i < iCount; ++i)
   {
      const scoped_string_base strLine = trimmed(m_straRasterLabel[i]);
      if (!strLine.empty())
      {
         straOut.add(strLine);
      }
   }
   // Uses the getters, so each side shows as at least 1.
   straOut.add(format("%dx%d", get_paper_width(), get_paper_height()));
}

pointer<image::image> project::create_image(const size_type<int> & size)
{
   return OffscreenDraw::make_target(size.width, size.height);
}

pointer<app_layer> project::create_layer(enum_layer elayer)
{
   pointer<app_layer> player;
   if (elayer == e_layer_boxes)
   {
      player = make_pointer<boxes_layer>();
   }
   else if (elayer == e_layer_image)
   {
      player = make_pointer<image_layer>();
   }
   else
   {
      return {};
   }
   player->initialize(this);
   player->set_controller(m_pcontroller);
   player->set_document(this);
   return player;
}

pointer<app_layer> project::create_layer_from_parameters(enum_layer elayer, scoped_string_base strText)
{
   pointer<app_layer> player = create_layer(elayer);
   if (!player)
   {
      information("create_layer_from_parameters: layer is nullptr");
      return {};
   }
   player->apply_layer_info(strText);
   return player;
}

pointer<boxes_layer> project::new_boxes_layer()
{
   pointer<boxes_layer> player = create_layer(e_layer_boxes).cast<boxes_layer>();
   player->default_colors();
   player->apply_defaults();
   // Every existing index moves up by one while the stored current index stays the same; a current
   // index of 0 therefore now names the new layer.
   insert_layer_at(player, 0);
   return player;
}

pointer<image_layer> project::new_image_layer()
{
   pointer<image_layer> player = create_layer(e_layer_image).cast<image_layer>();
   insert_layer_at(player, 0);
   return player;
}

void project::insert_layer_at(const pointer<app_layer> & player, long long index)
{
   if (!player)
   {
      return;
   }
   if (index < 0)
   {
      m_layera.add(player);
   }
   else
   {
      m_layera.insert_at(index, player);
   }
}

pointer<app_layer> project::get_layer(long long index) const
{
   // Also empty for -1, the "no current layer" value.
   return m_layera.has_index(index) ? m_layera[index] : pointer<app_layer>();
}

pointer<app_layer> project::current_layer() const
{
   // Empty when the stored index is -1 or has fallen past the end.
   return get_layer(m_iCurrentLayer.load());
}

pointer<boxes_layer> project::current_boxes_layer() const
{
   return current_layer().cast<boxes_layer>();
}

pointer<image_layer> project::current_image_layer() const
{
   return current_layer().cast<image_layer>();
}

bool project::set_current_layer_index(long long index)
{
   if (index < 0)
   {
      // For example, -5 is stored as -1. Since the count is never negative, -1 always passes the
      // next check.
      index = -1;
   }
   // With three layers, index 3 is refused and false is returned.
   if (index >= m_layera.count())
   {
      return false;
   }
   m_iCurrentLayer.exchange(index);
   return true;
}

pointer<image_layer> project::get_logo_layer()
{
   const long long index = get_logo_layer_index();
   if (index >= 0)
   {
      return m_layera[index].cast<image_layer>();
   }
   pointer<image_layer> player = create_layer(e_layer_image).cast<image_layer>();
   player->set_logo(true);
   // Appended at the last index, so it is drawn on top; the current index is not touched.
   m_layera.add(player);
   return player;
}

long long project::get_logo_layer_index() const
{
   for (long long i = 0; i < m_layera.count(); ++i)
   {
      if (m_layera[i] && m_layera[i]->is_logo())
      {
         return i;
      }
   }
   return -1;
}

long long project::calculate_base_path_index(const boxes_layer * player, bool bData) const
{
   if (m_pbaserunnumbersHeld != nullptr)
   {
      // Only a layer that is in the held map is answered from it; any other layer falls through to
      // the walk below.
      if (auto it = m_pbaserunnumbersHeld->find(player); it != m_pbaserunnumbersHeld->end())
      {
         return bData ? it->second.m_iData : it->second.m_iPower;
      }
   }
   long long base = 1;
   // For the list [A, B, C] of screen layers, A gets 1 + runs(C) + runs(B). A layer that is not in
   // the list gets the sum over every screen layer.
   for (long long i = m_layera.count() - 1; i >= 0; --i)
   {
      const app_layer * playerAbove = m_layera[i].get();
      if (playerAbove == player)
      {
         break;
      }
      if (const auto * pboxes = dynamic_cast<const boxes_layer *>(playerAbove))
      {
         base += pboxes->calculate_path_count(bData);
      }
   }
   return base;
}

base_run_numbers_map project::calculate_base_run_numbers() const
{
   base_run_numbers_map numbers;
   base_run_numbers next;
   for (long long i = m_layera.count() - 1; i >= 0; --i)
   {
      if (const auto * pboxes = dynamic_cast<const boxes_layer *>(m_layera[i].get()))
      {
         // A layer's entry is taken before its own runs are added, so the top screen layer gets
         // 1/1. If it has 3 data and 2 power paths, the next layer down gets 4/3. try_emplace
         // keeps the first entry for a repeated pointer.
         numbers.try_emplace(pboxes, next);
         next.m_iData += pboxes->calculate_path_count(true);
         next.m_iPower += pboxes->calculate_path_count(false);
      }
   }
   return numbers;
}

project::base_run_numbers_hold::base_run_numbers_hold(const project & document, const base_run_numbers_map & numbers) noexcept :
   m_document(document), m_pnumbersBefore(std::exchange(document.m_pbaserunnumbersHeld, &numbers))
{
}

project::base_run_numbers_hold::~base_run_numbers_hold()
{
   m_document.m_pbaserunnumbersHeld = m_pnumbersBefore;
}

bool project::is_raster_label_flush_right() const noexcept
{
   // The sum is widened to 64 bits so it cannot overflow int. With a width of 1920, X 1700 and a
   // box width of 220, the label counts as flush.
   return m_iRasterLabelX == get_paper_width() || static_cast<long long>(m_iRasterLabelX) + m_iRasterLabelBoxWidth == get_paper_width();
}

bool project::is_raster_label_flush_bottom() const noexcept
{
   return m_iRasterLabelY == get_paper_height() || static_cast<long long>(m_iRasterLabelY) + m_iRasterLabelBoxHeight == get_paper_height();
}

int project::get_paper_width() const noexcept
{
   // A stored 0 or a negative width reads as 1.
   return m_iPaperWidth < 2 ? 1 : m_iPaperWidth;
}

int project::get_paper_height() const noexcept
{
   return m_iPaperHeight < 2 ? 1 : m_iPaperHeight;
}

void project::set_paper_width(int iWidth)
{
   // Stored even when 0 or negative; only the getter clamps it.
   m_iPaperWidth = iWidth;
   mark_changed();
}

void project::set_paper_height(int iHeight)
{
   m_iPaperHeight = iHeight;
   mark_changed();
}

void project::set_paper_size(const size_type<int> & size)
{
   set_paper_size(size.width, size.height);
}

void project::set_paper_size(int iWidth, int iHeight)
{
   m_iPaperWidth = iWidth;
   m_iPaperHeight = iHeight;
   mark_changed();
}

void project::load_default_layers()
{
   set_paper_size(1920, 1080);
   // The label box touches the right and bottom edges; the frame building keeps it there.
   m_iRasterLabelX = 1920;
   m_iRasterLabelY = 1080;
   m_iRasterLabelBoxWidth = 0;
   m_iRasterLabelBoxHeight = 0;
   new_boxes_layer();
   // Without a data folder there is no logo file (and no folder to read it from).
   const file::path pathLogo = m_pcontroller != nullptr ? m_pcontroller->data_file("logo.data") : file::path();
   if (pathLogo.is_empty())
   {
      return;
   }
   // A failed read passes an empty text, which the reader refuses as empty, so the early return
   // below is taken.
   const outcome<string_base> read = read_container_file(pathLogo);
   size_type<int> sizeIgnored;
   // The raster size found in the logo file is read into sizeIgnored and dropped.
   outcome<layers_read> logo = create_layers_from_string(sizeIgnored, read ? scoped_string_base(read.value()) : scoped_string_base(), project_magic_v2);
   if (!logo || logo->m_layers.is_empty())
   {
      return;
   }
   // Only the first layer of the file is used; any others are discarded.
   pointer<app_layer> & playerLogo = logo->m_layers[0];
   if (playerLogo->get_layer_type() != e_layer_image)
   {
      information("load_default_layers: the first layer of logo.data is not an image layer; no logo layer");
      return;
   }
   playerLogo->set_logo(true);
   m_layera.add(playerLogo);
}

outcome<container_read> project::load_project_from_string(scoped_string_base strText)
{
   size_type<int> sizeRead;
   outcome<layers_read> read = create_layers_from_string(sizeRead, strText, project_magic_v2);
   // A read that ended partway still applies a raster size it got to.
   if (read && read->m_bRasterSizeRead)
   {
      take_raster_size(sizeRead, read->m_straBlockFaults);
   }
   // Every project the program writes ends with its raster-label block.
   if (read && !read->is_partial() && !read->m_bRasterLabelRead)
   {
      read->m_strFault = "the file ends before its raster label block";
   }
   // On failure the list is emptied; on a partial read, the layers read before the fault are kept.
   m_layera = read ? std::move(read->m_layers) : pointer_array<app_layer>();
   // An empty list gives -1, meaning no current layer.
   m_iCurrentLayer.exchange(m_layera.count() - 1);
   return read;
}

void project::take_raster_size(const size_type<int> & size, string_array_base & straFaults)
{
   // A size of 0 x 1080 is rejected as a whole. The fault text quotes the raw stored size, not the
   // clamped one.
   if (size.width >= 1 && size.height >= 1)
   {
      set_paper_size(size);
      return;
   }
   straFaults.add(format("The raster size %d x %d has a side below 1: the raster size %d x %d was kept", size.width, size.height,
                         m_iPaperWidth, m_iPaperHeight));
}

void project::mark_changed()
{
   // Without a controller, the change goes unreported.
   if (m_pcontroller != nullptr)
   {
      m_pcontroller->set_changed();
   }
}

} // namespace Tarvossa_BrisvanePro
