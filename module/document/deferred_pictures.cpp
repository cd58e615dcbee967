/*
 * Becomes the document's deferred picture reader for its lifetime and puts the previous one back
 * on destruction, so readers can nest. Layers queue their texts through add. read_all decodes the
 * queue on the shared worker pool and hands each result back to its layer in queue order.
 */
#include "document/deferred_pictures.h"

#include "document/image_layer.h"
#include "document/project.h"
#include "orvo/worker_pool.h"

namespace Tarvossa_BrisvanePro
{

deferred_pictures::deferred_pictures(project & document) : m_document(document), m_pbefore(document.pictures_read_later())
{
   m_document.set_pictures_read_later(this);
}

deferred_pictures::~deferred_pictures()
{
   m_document.set_pictures_read_later(m_pbefore);
}

void deferred_pictures::add(image_layer * player, scoped_string_base strHex)
{
   m_texts.push_back({player, strHex});
}

void deferred_pictures::read_all()
{
   const std::vector<text> texts = std::move(m_texts);
   // A moved-from vector is only valid, not surely empty, so clear makes the queue empty for later
   // adds.
   m_texts.clear();
   parallel::worker_pool::shared().for_each_in_order<image_layer::picture_read>(
      texts.size(),
      [&](std::size_t i) { return image_layer::read_picture_text(texts[i].m_strHex, m_document.budget_pointer(), 0); },
      [&](std::size_t i, image_layer::picture_read && read) { texts[i].m_player->take_picture_read(texts[i].m_strHex, std::move(read)); });
}

} // namespace Tarvossa_BrisvanePro
