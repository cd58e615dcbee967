#pragma once

// A screen layer of the test's own, without a document.

#include "document/boxes_layer.h"

// A grid of boxes with every drawer and label switched off.
inline pointer<Tarvossa_BrisvanePro::boxes_layer> bare_layer(int iColumns, int iRows, int iWidth = 100, int iHeight = 100)
{
   auto player = make_pointer<Tarvossa_BrisvanePro::boxes_layer>();
   player->initialize(nullptr);
   player->apply_defaults();
   player->Columns = iColumns;
   player->Rows = iRows;
   player->Width = iWidth;
   player->Height = iHeight;
   player->DrawBoxes = 0;
   player->DrawGrid = 0;
   player->DrawCircle = 0;
   player->DrawScreenSize = 0;
   player->DrawLayerName = 0;
   player->DrawInfoLine = 0;
   player->CornersMode = 0;
   return player;
}
