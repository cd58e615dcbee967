/*
 * Tests the project document: making layers and where they go in the list, the current layer
 * index, the logo layer, paper size and raster label parsing, the exact bytes of saved project,
 * presets and logo files, and how reading treats faults in the header and in blocks. The
 * `document` fixture gives each test a fresh Global and a project bound to it. `read` parses text
 * straight into layers and leaves the header's raster size in `m_sizePaper`. Many tests compare
 * captured standard output with the exact log line, so they rely on logs being turned on in the
 * fixture's constructor. `default_document` points the data folder at a temporary folder so that
 * `load_default_layers` finds only the files a test puts there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/Global.h"
#include "document/boxes_layer.h"
#include "document/image_layer.h"
#include "document/project.h"
#include "orvo/file_system.h"
#include "orvo/image.h"
#include "orvo/trace.h"
#include "test_files.h"

using namespace Tarvossa_BrisvanePro;

namespace
{

// A temporary folder, removed with everything in it at the end of the test.
class temporary_folder
{
public:
   // `mkdtemp` rewrites the last six characters of the template in place, so the template must be
   // a writable array; the result is copied into `m_path` before the array goes out of scope.
   temporary_folder()
   {
      char szTemplate[] = "/tmp/brisvane_project_XXXXXX";
      m_path = ::mkdtemp(szTemplate);
   }
   // Removes the folder and all files in it, so files a test checks must be read before the folder
   // object is destroyed.
   ~temporary_folder() { std::filesystem::remove_all(m_path); }

   // Joins a file name to the folder, giving the `file::path` that the save and read calls take.
   file::path operator/(scoped_string_base strName) const { return file::path(m_path) / strName; }
   const std::filesystem::path & path() const { return m_path; }

private:
   std::filesystem::path m_path;
};

class document : public testing::Test
{
protected:
   // `m_pglobal` is set by its member initializer before this body runs, so the project can be
   // bound to it here.
   document()
   {
      // Log lines must reach standard output, because tests capture it and compare it word for
      // word.
      set_logs_silent(false);
      m_pproject = make_pointer<project>(m_pglobal.get());
   }

   // Standard output while `run` runs.
   template <typename RUN>
   static string_base stdout_of(RUN run)
   {
      // Everything `run` prints between these two calls is returned as one string instead of
      // reaching the console.
      testing::internal::CaptureStdout();
      run();
      return testing::internal::GetCapturedStdout();
   }

   // The raster size from the header's Width and Height lines is written into `m_sizePaper`; the
   // layers come back in the result and are not added to `m_pproject`.
   outcome<layers_read> read(scoped_string_base strText, scoped_string_base strMagic = project::project_magic_v2)
   {
      return m_pproject->create_layers_from_string(m_sizePaper, strText, strMagic);
   }

   pointer<image_layer> add_image_layer(scoped_string_base strName)
   {
      // `create_layer` makes a layer that is in no list; inserting at -1 then appends it at the
      // end, so names added in turn keep that order.
      auto player = m_pproject->create_layer(e_layer_image).cast<image_layer>();
      player->set_name(strName);
      m_pproject->insert_layer_at(player, -1);
      return player;
   }

   pointer<Global> m_pglobal = make_pointer<Global>();
   pointer<project> m_pproject;
   size_type<int> m_sizePaper;
};

} // namespace

TEST_F(document, NewDocumentHasNoLayerAndDefaultRaster)
{
   // With no layers the current id is still 0, not -1.
   EXPECT_EQ(m_pproject->get_layers_count(), 0);
   EXPECT_EQ(m_pproject->get_current_layer_id(), 0);
   EXPECT_FALSE(m_pproject->current_layer());
   EXPECT_EQ(m_pproject->get_paper_width(), 1920);
   EXPECT_EQ(m_pproject->get_paper_height(), 1080);
   EXPECT_EQ(m_pproject->m_iRasterLabelFontSize, 20);
   EXPECT_FALSE(m_pproject->m_bRasterLabel);
}

TEST_F(document, CreatedLayersKnowTheirControllerAndDocumentButAreInNoList)
{
   auto player = m_pproject->create_layer(e_layer_boxes);
   ASSERT_TRUE(player);
   EXPECT_EQ(player->get_controller(), m_pglobal.get());
   EXPECT_EQ(player->get_document(), m_pproject.get());
   EXPECT_EQ(m_pproject->get_layers_count(), 0);
   // Type 3 names no layer kind, so `create_layer` gives a null pointer.
   EXPECT_FALSE(m_pproject->create_layer(static_cast<enum_layer>(3)));

   const string_base strOut = stdout_of([&] { EXPECT_FALSE(m_pproject->create_layer_from_parameters(static_cast<enum_layer>(7), "Name:x")); });
   EXPECT_EQ(strOut, "create_layer_from_parameters: layer is nullptr\n");
   // No defaults: a key the text does not give keeps the constructor's value.
   auto pscreen = m_pproject->create_layer_from_parameters(e_layer_boxes, "Name:Wall\nColumns:4").cast<boxes_layer>();
   EXPECT_EQ(pscreen->get_name(), "Wall");
   EXPECT_EQ(pscreen->Columns, 4);
   // A boxes layer built by its constructor supplies the expected Rows, showing that a key missing
   // from the text gets no default from parsing.
   EXPECT_EQ(pscreen->Rows, boxes_layer().Rows);
}

TEST_F(document, NewLayersGoUnderTheOthersAndTheCurrentIndexStays)
{
   add_image_layer("A");
   add_image_layer("B");
   add_image_layer("C");
   // Index 1 is "B" at this point; both new layers below go in at index 0, and the stored index
   // stays 1, so the current layer becomes "A" (list S, A, B, C) and not "B".
   ASSERT_TRUE(m_pproject->set_current_layer_index(1));
   auto pscreen = m_pproject->new_boxes_layer();
   EXPECT_EQ(m_pproject->get_layer(0), pscreen);
   EXPECT_EQ(m_pproject->current_layer()->get_name(), "A");
   EXPECT_FALSE(pscreen->BoxColors.empty());
   auto pimage = m_pproject->new_image_layer();
   EXPECT_EQ(m_pproject->get_layer(0), pimage);
   EXPECT_EQ(m_pproject->get_layers_count(), 5);

   ASSERT_TRUE(m_pproject->set_current_layer_index(0));
   EXPECT_EQ(m_pproject->current_image_layer(), pimage);
   // With the image layer current, the boxes query returns null.
   EXPECT_FALSE(m_pproject->current_boxes_layer());
}

TEST_F(document, CurrentIndexAndLayerQueriesOutsideTheList)
{
   add_image_layer("A");
   // A negative index is accepted and stored as -1, which means no current layer.
   EXPECT_TRUE(m_pproject->set_current_layer_index(-5));
   EXPECT_EQ(m_pproject->get_current_layer_id(), -1);
   EXPECT_FALSE(m_pproject->current_layer());
   EXPECT_TRUE(m_pproject->set_current_layer_index(0));
   // Index 1 is past the single layer, so it is refused and the id stays 0.
   EXPECT_FALSE(m_pproject->set_current_layer_index(1));
   EXPECT_EQ(m_pproject->get_current_layer_id(), 0);
   EXPECT_FALSE(m_pproject->get_layer(-1));
   EXPECT_FALSE(m_pproject->get_layer(1));
   // Inserting a null pointer is ignored, so the count stays 1.
   m_pproject->insert_layer_at(nullptr, 0);
   EXPECT_EQ(m_pproject->get_layers_count(), 1);
}

TEST_F(document, LogoLayerIsMadeOnceOnTop)
{
   add_image_layer("A");
   EXPECT_EQ(m_pproject->get_logo_layer_index(), -1);
   // The first call makes a layer named "Logo" at the end of the list (index 1, after "A"); the
   // second call returns that same layer rather than making another.
   auto plogo = m_pproject->get_logo_layer();
   ASSERT_TRUE(plogo);
   EXPECT_EQ(m_pproject->get_logo_layer_index(), 1);
   EXPECT_EQ(plogo->get_name(), "Logo");
   EXPECT_EQ(m_pproject->get_logo_layer(), plogo);
   EXPECT_EQ(m_pproject->get_layers_count(), 2);

   // A flagged screen layer is no logo layer.
   auto pother = make_pointer<project>(nullptr);
   // `pother` has no Global; a boxes layer flagged as logo is still not returned, so only an image
   // layer counts as the logo.
   auto pscreen = pother->create_layer(e_layer_boxes);
   pscreen->set_logo(true);
   pother->insert_layer_at(pscreen, -1);
   EXPECT_FALSE(pother->get_logo_layer());
}

TEST_F(document, AnEmptySlotInTheListIsPassedOverAndDestroyedWithIt)
{
   auto pother = make_pointer<project>(nullptr);
   // An empty slot added straight into the list is skipped by the logo search, yet it still takes
   // an index, so the new logo lands at index 1.
   pother->get_layers().add(pointer<app_layer>());
   EXPECT_EQ(pother->get_logo_layer_index(), -1);
   auto plogo = pother->get_logo_layer();
   EXPECT_EQ(pother->get_logo_layer_index(), 1);
   pother.reset();
   // Once the project is gone, the logo layer still held here reports no document.
   EXPECT_EQ(plogo->get_document(), nullptr);
}

TEST_F(document, AnEmptySlotInTheListIsSavedAsNoLayer)
{
   temporary_folder folder;
   add_image_layer("Left");
   m_pproject->get_layers().add(pointer<app_layer>());
   add_image_layer("Right");
   // The empty slot between "Left" and "Right" is written as no block, so the file announces two
   // layers.
   ASSERT_TRUE(m_pproject->save_project_to_file(folder / "show.tvsx"));
   ASSERT_TRUE(m_pproject->save_preset_to_file(folder / "mine.tvsx_presets"));

   auto preread = make_pointer<project>(nullptr);
   const outcome<container_read> reread = preread->load_project_from_string(file::read_all(folder / "show.tvsx").value_or(""));
   ASSERT_TRUE(reread) << reread.error();
   // An empty fault text means the file was read whole.
   EXPECT_EQ(reread->m_strFault, "");
   ASSERT_EQ(preread->get_layers_count(), 2);
   EXPECT_EQ(preread->get_layer(0)->get_name(), "Left");
   EXPECT_EQ(preread->get_layer(1)->get_name(), "Right");
   EXPECT_TRUE(file::read_all(folder / "mine.tvsx_presets").value_or("").starts_with("BRISVANE_LED_PRESETS v2 2 0\n"));
}

TEST_F(document, PaperSizeIsStoredAsGivenAndReadAtLeastOne)
{
   m_pglobal->take_changed();
   // The stored values are kept as given, but both getters return at least 1; the change flag is
   // still raised.
   m_pproject->set_paper_size(0, -3);
   EXPECT_TRUE(m_pglobal->take_changed());
   EXPECT_EQ(m_pproject->get_paper_width(), 1);
   EXPECT_EQ(m_pproject->get_paper_height(), 1);
   m_pproject->set_paper_width(2);
   EXPECT_EQ(m_pproject->get_paper_width(), 2);
   // The size text is built from the getters, so the stored height of -3 shows as 1; it has no
   // trailing newline.
   EXPECT_EQ(m_pproject->get_raster_size_text(), "Width:2\nHeight:1");
}

TEST_F(document, RasterLabelLinesDrawFourAtMostThenTheSize)
{
   m_pproject->m_straRasterLabel = {"  First ", " ", "Third", "Fourth", "Fifth", "Sixth"};
   string_array_base straLines;
   m_pproject->get_raster_label_lines(straLines);
   // Label lines are trimmed and blank ones dropped, giving "First", "Third" and "Fourth"; the
   // fourth line is the paper size as WIDTHxHEIGHT, and "Fifth" and "Sixth" are left out.
   EXPECT_EQ(straLines, (string_array_base{"First", "Third", "Fourth", "1920x1080"}));
}

// A raster label font size beyond the largest is named and left out, once; the largest is taken.
TEST_F(document, RasterLabelFontSizesBeyondTheLargestAreNamedAndLeftOut)
{
   EXPECT_TRUE(m_pproject->load_raster_label_info(format("FontSize:%d", max_font_size)).is_empty());
   EXPECT_EQ(m_pproject->m_iRasterLabelFontSize, max_font_size);
   for (const char * pszBeyond : {"30001", "30001px", "99999999999"})
   {
      // Each refused value is named with its text exactly as given, suffix or overflow included.
      EXPECT_EQ(m_pproject->load_raster_label_info(format("FontSize:%s", pszBeyond)), (string_array_base{format("FontSize \"%s\"", pszBeyond)}));
      EXPECT_EQ(m_pproject->m_iRasterLabelFontSize, max_font_size) << pszBeyond;
   }
}

TEST_F(document, ProjectFileIsWrittenByteForByte)
{
   temporary_folder folder;
   auto pleft = add_image_layer("Left");
   pleft->apply_layer_info("OffsetX:10\nOffsetY:20");
   auto pright = add_image_layer("Right");
   pright->apply_layer_info("Hidden:1\nAspectRatio:0");
   m_pproject->set_paper_size(1280, 720);
   m_pproject->load_raster_label_info("Raster Label:1\nX:5\nY:6\nLabel:Hall A\nLabel:");

   ASSERT_TRUE(m_pproject->save_project_to_file(folder / "show.tvsx"));
   // In "v2 2 21", 2 is the layer count and 21 is the length of "Width:1280\nHeight:720", the size
   // text without its final newline. Each block header gives type and length: type 2 with 106
   // bytes counts "OffsetX:10\n" (11) through "AspectRatio:1" (13), with no newline at the end.
   // "Right" is one byte shorter because of its 0 offsets and one byte longer name, so 105. Type
   // 100 is the raster label block: its 55 bytes end in a newline and keep the empty last Label
   // line.
   EXPECT_EQ(file::read_all(folder / "show.tvsx").value_or(""),
      "BRISVANE_LED_PROJECT v2 2 21\n"
      "Width:1280\nHeight:720\n"
      "2 106\n"
      "OffsetX:10\nOffsetY:20\nName:Left\nHidden:0\nCustomPath:\nPowerCustomPath:\nWidth:0\nHeight:0\nData:\nAspectRatio:1"
      "2 105\n"
      "OffsetX:0\nOffsetY:0\nName:Right\nHidden:1\nCustomPath:\nPowerCustomPath:\nWidth:0\nHeight:0\nData:\nAspectRatio:0"
      "100 55\n"
      "Raster Label:1\nX:5\nY:6\nFontSize:20\nLabel:Hall A\nLabel:\n");
}

TEST_F(document, PresetsAndLogoFilesAreWrittenByteForByte)
{
   temporary_folder folder;
   for (const char * pszName : {"A", "B", "C"})
   {
      add_image_layer(pszName);
   }
   ASSERT_TRUE(m_pproject->save_preset_to_file(folder / "mine.tvsx_presets"));
   const string_base strPresets = file::read_all(folder / "mine.tvsx_presets").value_or("");
   // A presets file has size length 0 and so no size lines; the first block is A's image block of
   // 101 bytes.
   EXPECT_EQ(strPresets.substr(0, 37), "BRISVANE_LED_PRESETS v2 3 0\n2 101\nOff");
   // Presets carry no type 100 raster label block.
   EXPECT_EQ(strPresets.find("100 "), string_base::npos);

   auto plogo = m_pproject->get_logo_layer();
   plogo->apply_layer_info("OffsetX:3\nOffsetY:4\nName:Ignored");
   ASSERT_TRUE(m_pproject->save_logo_layer_to_file(folder / "logo.data"));
   // The offsets apply, but the written name stays "Logo" despite "Name:Ignored". The logo file's
   // header gives size length 16, for "Width:0\nHeight:0", not the paper size.
   EXPECT_EQ(file::read_all(folder / "logo.data").value_or(""),
      "BRISVANE_LED_PROJECT v2 1 16\n"
      "Width:0\nHeight:0\n"
      "2 104\n"
      "OffsetX:3\nOffsetY:4\nName:Logo\nHidden:0\nCustomPath:\nPowerCustomPath:\nWidth:0\nHeight:0\nData:\nAspectRatio:1");
}

TEST_F(document, WritesThatFailSaySoAndLeaveNoFile)
{
   temporary_folder folder;
   add_image_layer("A");
   const file::path pathMissing = folder / "missing" / "show.tvsx";
   // Each of the four writers returns false when the target folder is missing.
   EXPECT_FALSE(m_pproject->save_project_to_file(pathMissing));
   EXPECT_FALSE(m_pproject->save_preset_to_file(pathMissing));
   EXPECT_FALSE(m_pproject->save_logo_layer_to_file(pathMissing));
   EXPECT_FALSE(m_pproject->save_resolute_arena_xml_document(pathMissing));
   // An empty folder shows that none of the four failed writes left a file or part of one.
   EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(document, RoundTripKeepsLayersInOrderRasterAndSixLabelLines)
{
   temporary_folder folder;
   auto pscreen = m_pproject->new_boxes_layer();
   // "Width:Height:Data in a name" is a Width line whose value holds colons; the test expects it
   // to survive saving unchanged through `get_layer_info`.
   pscreen->apply_layer_info("Name:Main wall\nColumns:12\nRows:4\nOffsetX:100\nWidth:Height:Data in a name");
   auto pimage = m_pproject->create_layer(e_layer_image).cast<image_layer>();
   auto ppicture = make_pointer<image::image>(6, 3);
   ppicture->pixel(5, 2) = 0xff00ff00;
   pimage->set_image(ppicture);
   pimage->apply_layer_info("Name:Sponsor\nWidth:60\nHeight:30\nOffsetY:-7");
   m_pproject->insert_layer_at(pimage, -1);
   auto phidden = m_pproject->create_layer(e_layer_boxes);
   // A layer named "Width 2" must not be taken as a size line when the file is read.
   phidden->apply_layer_info("Name:Width 2\nHidden:1");
   m_pproject->insert_layer_at(phidden, -1);
   m_pproject->get_logo_layer()->set_name("My logo");
   m_pproject->set_paper_size(3840, 2160);
   m_pproject->m_bRasterLabel = true;
   m_pproject->m_iRasterLabelX = -4;
   m_pproject->m_iRasterLabelY = 9;
   m_pproject->m_iRasterLabelFontSize = 33;
   m_pproject->m_straRasterLabel = {"One", "", "Three: with colon", "Four", "Five", "Six"};
   ASSERT_TRUE(m_pproject->save_project_to_file(folder / "show.tvsx"));

   auto pread = make_pointer<project>(m_pglobal.get());
   ASSERT_TRUE(pread->load_project_from_string(file::read_all(folder / "show.tvsx").value_or("")));
   ASSERT_EQ(pread->get_layers_count(), 4);
   // After reading, the current layer is the last one, index 3 of 4.
   EXPECT_EQ(pread->get_current_layer_id(), 3);
   EXPECT_EQ(pread->get_paper_width(), 3840);
   EXPECT_EQ(pread->get_paper_height(), 2160);
   EXPECT_TRUE(pread->m_bRasterLabel);
   EXPECT_EQ(pread->m_iRasterLabelX, -4);
   EXPECT_EQ(pread->m_iRasterLabelY, 9);
   EXPECT_EQ(pread->m_iRasterLabelFontSize, 33);
   // All six label lines come back, including the empty one and the one with a colon, even though
   // only three labels are drawn.
   EXPECT_EQ(pread->m_straRasterLabel, m_pproject->m_straRasterLabel);

   auto pscreenRead = pread->get_layer(0).cast<boxes_layer>();
   ASSERT_TRUE(pscreenRead);
   EXPECT_EQ(pscreenRead->get_layer_info(), pscreen->get_layer_info());
   auto pimageRead = pread->get_layer(1).cast<image_layer>();
   ASSERT_TRUE(pimageRead);
   EXPECT_EQ(pimageRead->get_width(), 60);
   EXPECT_EQ(pimageRead->get_offset_y(), -7);
   EXPECT_EQ(pimageRead->get_image()->pixel(5, 2), 0xff00ff00);
   EXPECT_TRUE(pread->get_layer(2)->is_hidden());
   EXPECT_EQ(pread->get_layer(2)->get_name(), "Width 2");
   // The logo comes back as an ordinary image layer named "Logo".
   EXPECT_EQ(pread->get_layer(3)->get_name(), "Logo");
   EXPECT_FALSE(pread->get_layer(3)->is_logo());
   EXPECT_EQ(pread->get_logo_layer_index(), -1);
   // Every layer read back points to `pread` as its document.
   for (const pointer<app_layer> & player : pread->get_layers())
   {
      EXPECT_EQ(player->get_document(), pread.get());
   }
}

TEST_F(document, HeaderFaultsYieldNoLayersAndTellWhy)
{
   const string_base strBlock = screen_block("A");
   struct header_case
   {
      string_base m_strText;
      const char * m_pszMagic;
      const char * m_pszOut;
   };
   const header_case cases[] = {
      {"", project::project_magic_v2, "create_layers_from_string::header no line\n"},
      {"BRISVANE_LED_PRESETS v2 1 0\n" + strBlock, project::project_magic_v2, "create_layers_from_string::header check err\n"},
      {"BRISVANE_LED_PROJECT v2\n" + strBlock, project::project_magic_v2, "create_layers_from_string::header check err\n"},
      {"BRISVANE_LED_PROJECT v2 1025 0\n" + strBlock, project::project_magic_v2, "layers_count can't be <0 or >1024\n"},
      {"BRISVANE_LED_PRESETS v2 -1 0\n" + strBlock, project::presets_magic_v2, "layers_count can't be <0 or >1024\n"},
   };
   for (const header_case & c : cases)
   {
      testing::internal::CaptureStdout();
      const auto result = read(c.m_strText, c.m_pszMagic);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), c.m_pszOut);
      // Each header fault prints its own line and fails the whole read, with no layers returned.
      EXPECT_FALSE(result) << c.m_pszOut;
   }
   // The blank of the magic matches any white space, none included.
   EXPECT_TRUE(read("BRISVANE_LED_PROJECTv2\t0"));
   // A valid container with no layer is a valid, empty read.
   const auto result = read("BRISVANE_LED_PRESETS v2 0 0\n", project::presets_magic_v2);
   ASSERT_TRUE(result);
   EXPECT_TRUE(result->m_layers.is_empty());
}

TEST_F(document, BlockFaultsKeepTheLayersBeforeThem)
{
   struct block_case
   {
      string_base m_strBad;
      const char * m_pszOut;
   };
   // Each bad block header follows the good block "A". Zero and negative lengths, unknown type 3,
   // and a header line without a parsable length all stop reading there.
   const block_case cases[] = {
      {"1 0\n", "create_layers_from_string::data len too large [0]\n"},
      {"1 -5\nName:x", "create_layers_from_string::data len too large [-5]\n"},
      {"3 6\nName:x", "create_layers_from_string::ROW layer type incorrect [3]\n"},
      {"garbage\n", "create_layers_from_string::HDR::step2 error [std:garbage]\n"},
      {"1\n", "create_layers_from_string::HDR::step2 error [std:1]\n"},
   };
   for (const block_case & c : cases)
   {
      const string_base strText = "BRISVANE_LED_PROJECT v2 3 0\n" + screen_block("A") + c.m_strBad + screen_block("C");
      testing::internal::CaptureStdout();
      const auto result = read(strText);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), c.m_pszOut);
      ASSERT_TRUE(result) << c.m_pszOut;
      // Reading succeeds with only "A"; block "C" after the fault is never reached.
      ASSERT_EQ(result->m_layers.count(), 1) << c.m_pszOut;
      EXPECT_EQ(result->m_layers[0]->get_name(), "A");
   }
}

TEST_F(document, CountAllowsOneBlockMore)
{
   // A count of 0 still admits one block, and a count of 1 admits two, so the third block "C" is
   // not read.
   const auto one = read("BRISVANE_LED_PROJECT v2 0 0\n" + screen_block("A"));
   ASSERT_TRUE(one);
   EXPECT_EQ(one->m_layers.count(), 1);
   const auto result = read("BRISVANE_LED_PROJECT v2 1 0\n" + screen_block("A") + screen_block("B") + screen_block("C"));
   ASSERT_TRUE(result);
   ASSERT_EQ(result->m_layers.count(), 2);
   EXPECT_EQ(result->m_layers[1]->get_name(), "B");
}

TEST_F(document, ShortBlockStillYieldsItsLayerAndSaysTheFileWasCut)
{
   testing::internal::CaptureStdout();
   // The block announces 500 bytes but only 18 follow ("Name:Cut\nColumns:3"); the layer is still
   // made from those 18 bytes.
   const auto result = read("BRISVANE_LED_PROJECT v2 1 0\n1 500\nName:Cut\nColumns:3");
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "create_layers_from_string::data cut short [18 of 500 bytes]: the file ends inside a block\n");
   ASSERT_TRUE(result);
   ASSERT_EQ(result->m_layers.count(), 1);
   EXPECT_EQ(result->m_layers[0].cast<boxes_layer>()->Columns, 3);
}

TEST_F(document, BlocksAreTakenByLengthWhateverTheyHold)
{
   // Line ends of any kind between header lines; a block holding "Width" and a NUL byte.
   string_base strBlock = "Name:Width 5\r\nColumns:7\r\n";
   strBlock += '\0';
   strBlock += "Rows:9\r\n";
   // The block's text, which holds "Name:Width 5" and a NUL byte, is taken whole by its length and
   // never read as header lines.
   const string_base strText = "BRISVANE_LED_PROJECT v2 2 22\r\nWidth:800\r\nHeight:600\r\n" + project_block(1, strBlock) + screen_block("B");
   const auto result = read(strText);
   ASSERT_TRUE(result);
   ASSERT_EQ(result->m_layers.count(), 2);
   EXPECT_EQ(m_sizePaper, (size_type<int>{800, 600}));
   auto player = result->m_layers[0].cast<boxes_layer>();
   EXPECT_EQ(player->get_name(), "Width 5");
   EXPECT_EQ(player->Columns, 7);
   // The "Rows:9" line after the NUL byte is not applied, although it lies inside the block.
   EXPECT_NE(player->Rows, 9);
   EXPECT_EQ(result->m_layers[1]->get_name(), "B");
}

TEST_F(document, RasterLabelPrefixesMatchInAnyLetterCase)
{
   m_pproject->m_straRasterLabel = {"old"};
   m_pproject->m_iRasterLabelFontSize = 44;
   // Keys match in any letter case, and lines may end in "\r\n" or a lone "\r". "x:12abc" yields
   // its leading digits, 12, and "nothing" is ignored. FontSize is absent, so 44 stays, and the
   // Label lines replace the old list.
   m_pproject->load_raster_label_info("raster label:7\r\nx:12abc\rLABEL:Upper\nlabel:lower: with colon\nnothing\n");
   EXPECT_TRUE(m_pproject->m_bRasterLabel);
   EXPECT_EQ(m_pproject->m_iRasterLabelX, 12);
   EXPECT_EQ(m_pproject->m_iRasterLabelFontSize, 44);
   EXPECT_EQ(m_pproject->m_straRasterLabel, (string_array_base{"Upper", "lower: with colon"}));
   // Turning the label off also clears its lines.
   m_pproject->load_raster_label_info("Raster Label:0");
   EXPECT_FALSE(m_pproject->m_bRasterLabel);
   EXPECT_TRUE(m_pproject->m_straRasterLabel.is_empty());
}

TEST_F(document, LoadingAProjectReplacesTheLayers)
{
   add_image_layer("Old");
   const string_base strThree = "BRISVANE_LED_PROJECT v2 3 0\n" + screen_block("A") + screen_block("B") + screen_block("C");
   EXPECT_TRUE(m_pproject->load_project_from_string(strThree));
   EXPECT_EQ(m_pproject->get_layers_count(), 3);
   // Loading replaces "Old" with the three layers and makes the last one, index 2, current.
   EXPECT_EQ(m_pproject->get_current_layer_id(), 2);

   // Size lines of 0 keep the raster size.
   m_pproject->set_paper_size(640, 480);
   EXPECT_TRUE(m_pproject->load_project_from_string("BRISVANE_LED_PROJECT v2 0 16\nWidth:0\nHeight:0\n"));
   EXPECT_EQ(m_pproject->get_paper_width(), 640);
   EXPECT_EQ(m_pproject->get_layers_count(), 0);
   // With no layers, the current id becomes -1.
   EXPECT_EQ(m_pproject->get_current_layer_id(), -1);

   m_pproject->load_project_from_string(strThree);
   testing::internal::CaptureStdout();
   // A text that fails to read still clears the layers, but the paper size set before is kept.
   EXPECT_FALSE(m_pproject->load_project_from_string("PNG not a project"));
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(m_pproject->get_layers_count(), 0);
   EXPECT_EQ(m_pproject->get_current_layer_id(), -1);
   EXPECT_EQ(m_pproject->get_paper_width(), 640);
}

// Points XDG_DATA_HOME at the temporary folder for the fixture's lifetime and puts back the former
// value afterwards; a former value that is set but empty is treated as unset and removed.
class default_document : public document
{
protected:
   default_document()
   {
      m_strOldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
      ::setenv("XDG_DATA_HOME", m_folder.path().c_str(), 1);
      // Makes the data folder so that tests can write `logo.data` into it before the defaults are
      // loaded.
      std::filesystem::create_directories(m_pglobal->getFolderToSaveData());
   }
   ~default_document() override
   {
      if (m_strOldData.empty())
      {
         ::unsetenv("XDG_DATA_HOME");
      }
      else
      {
         ::setenv("XDG_DATA_HOME", m_strOldData.c_str(), 1);
      }
   }

   // Loads the defaults into a fresh project on the same Global and keeps their log output in
   // `m_strOut`.
   pointer<project> load_defaults()
   {
      auto pdefault = make_pointer<project>(m_pglobal.get());
      testing::internal::CaptureStdout();
      pdefault->load_default_layers();
      m_strOut = testing::internal::GetCapturedStdout();
      return pdefault;
   }

   temporary_folder m_folder;
   string_base m_strOldData;
   string_base m_strOut;
};

TEST_F(default_document, WithoutLogoFileOneScreenLayerOnAFullHdRaster)
{
   auto pdefault = load_defaults();
   // With no `logo.data`, the logo read sees empty text and logs "header no line"; the defaults
   // are then one boxes layer, and the raster label sits at 1920, 1080.
   EXPECT_EQ(m_strOut, "create_layers_from_string::header no line\n");
   ASSERT_EQ(pdefault->get_layers_count(), 1);
   EXPECT_TRUE(pdefault->get_layer(0).cast<boxes_layer>());
   EXPECT_EQ(pdefault->get_current_layer_id(), 0);
   EXPECT_EQ(pdefault->m_iRasterLabelX, 1920);
   EXPECT_EQ(pdefault->m_iRasterLabelY, 1080);
}

TEST_F(default_document, LogoFileGivesTheLogoLayerOnTop)
{
   auto plogo = m_pproject->get_logo_layer();
   plogo->apply_layer_info("OffsetX:50\nWidth:10\nHeight:5");
   ASSERT_TRUE(m_pproject->save_logo_layer_to_file(m_pglobal->getFolderToSaveData() / "logo.data"));
   auto pdefault = load_defaults();
   // The saved logo comes back on top at index 1 with its offset of 50, and the paper width stays
   // 1920.
   ASSERT_EQ(pdefault->get_layers_count(), 2);
   EXPECT_EQ(pdefault->get_logo_layer_index(), 1);
   EXPECT_EQ(pdefault->get_layer(1)->get_offset_x(), 50);
   EXPECT_EQ(pdefault->get_paper_width(), 1920);
}

TEST_F(default_document, LogoFileWhoseFirstLayerIsNoImageGivesNoLogo)
{
   ASSERT_TRUE(file::write_all(m_pglobal->getFolderToSaveData() / "logo.data", "BRISVANE_LED_PROJECT v2 1 16\nWidth:0\nHeight:0\n" + screen_block("S")));
   auto pdefault = load_defaults();
   // A logo file whose first layer is a boxes layer adds no logo; the defaults keep one layer, and
   // the log names the reason.
   EXPECT_EQ(pdefault->get_layers_count(), 1);
   EXPECT_EQ(pdefault->get_logo_layer_index(), -1);
   EXPECT_NE(m_strOut.find("not an image layer"), string_base::npos);
}
