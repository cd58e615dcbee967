#pragma once

#include <vector>

#include "document/forward.h"
#include "orvo/pointer.h"
#include "orvo/string.h"

namespace Tarvossa_BrisvanePro
{

// While one lives for a document, its picture layers hand the picture texts they read to it, and
// `read_all` then decodes them side by side on the cores and gives each layer its picture in the
// order the texts came, as if each had decoded its own. The texts must stay until then: the
// container reader holds the file's text.
class deferred_pictures
{
public:
   explicit deferred_pictures(project & document);
   ~deferred_pictures();
   deferred_pictures(const deferred_pictures &) = delete;
   deferred_pictures & operator=(const deferred_pictures &) = delete;

   void add(image_layer * player, scoped_string_base strHex);
   // Decodes the pictures handed over so far. At most one picture per core is decoded at once,
   // and at most as many wait for their layer; the memory budget of the document counts them.
   void read_all();

private:
   struct text
   {
      pointer<image_layer> m_player;
      scoped_string_base m_strHex;
   };

   project & m_document;
   deferred_pictures * m_pbefore;
   std::vector<text> m_texts;
};

} // namespace Tarvossa_BrisvanePro
