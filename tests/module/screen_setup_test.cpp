/*
 * Tests the export of a project's screen setup to an XML file and what that file holds: one
 * screen, its virtual output device and one slice per layer. The fixture makes a temporary folder,
 * a Global and a project on it. write_and_read saves through the project under a name ending in
 * ".tvsx.bak" and reads back "show.xml" from the same folder, so the export's name drops the
 * chosen extensions. It parses that text into the fixture's document and returns its root.
 * screen_of and vertices then pick out the nodes and coordinates each test compares, so every test
 * builds layers, exports, and checks attributes, escaping, truncation and coordinate range.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>
#include <thread>

#include "core/Global.h"
#include "document/boxes_layer.h"
#include "document/image_layer.h"
#include "document/project.h"
#include "orvo/file_system.h"

using namespace Tarvossa_BrisvanePro;

namespace
{

class screen_setup : public testing::Test
{
protected:
   screen_setup()
   {
      // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable array;
      // its result is copied into the path before the array goes out of scope.
      char szTemplate[] = "/tmp/brisvane_xml_XXXXXX";
      m_pathFolder = ::mkdtemp(szTemplate);
      // m_pglobal is set by its default member initializer before this body runs; members are
      // destroyed in reverse order, so the project goes before the Global it was given.
      m_pproject = make_pointer<project>(m_pglobal.get());
   }
   // Removes the folder with show.xml and anything else an export wrote into it.
   ~screen_setup() override { std::filesystem::remove_all(m_pathFolder); }

   // Writes the setup for "show.tvsx.bak" and reads back "show.xml".
   pugi::xml_node write_and_read()
   {
      const file::path pathChosen = file::path(m_pathFolder) / "show.tvsx.bak";
      EXPECT_TRUE(m_pproject->save_resolute_arena_xml_document(pathChosen));
      // A missing file becomes empty text, so the parse below fails an expectation instead of the
      // test stopping on a missing value.
      m_strText = file::read_all(file::path(m_pathFolder) / "show.xml").value_or("");
      // The text and document are members so that the nodes returned stay valid after this call;
      // the next call replaces both and leaves earlier nodes pointing into the old document.
      const pugi::xml_parse_result result = m_xml.load_string(m_strText.c_str());
      EXPECT_TRUE(result) << result.description();
      // Without an "XmlState" root this is an empty node, and every child lookup on it is empty
      // too, so later checks fail rather than crash.
      return m_xml.child("XmlState");
   }

   // pugixml returns an empty node for a missing child, so the chain never throws; only the first
   // Screen is returned.
   static pugi::xml_node screen_of(pugi::xml_node state) { return state.child("ScreenSetup").child("screens").child("Screen"); }

   // "x,y" of every `v` child.
   static std::vector<string_base> vertices(pugi::xml_node node)
   {
      std::vector<string_base> result;
      for (pugi::xml_node v : node.children("v"))
      {
         // One "x,y" string per `v` child, in document order, so a comparison checks both the
         // values and their order.
         result.push_back(string_base(v.attribute("x").value()) + "," + v.attribute("y").value());
      }
      return result;
   }

   pointer<Global> m_pglobal = make_pointer<Global>();
   pointer<project> m_pproject;
   std::filesystem::path m_pathFolder;
   pugi::xml_document m_xml;
   string_base m_strText;
};

} // namespace

TEST_F(screen_setup, EmptyDocumentGivesTheScreenAndItsOutputDevice)
{
   // Width 0 and height 720; the device checks below show the 0 written unchanged.
   m_pproject->set_paper_size(0, 720);
   pugi::xml_node state = write_and_read();
   // rfind from position 0 only matches at the start, so this pins the declaration, the root's
   // name, the newline and tab indentation, and that versionInfo comes first.
   EXPECT_EQ(m_strText.rfind("<?xml version=\"1.0\"?>\n<XmlState name=\"Test\">\n\t<versionInfo ", 0), 0u);
   EXPECT_STREQ(state.attribute("name").value(), "Test");
   pugi::xml_node version = state.child("versionInfo");
   EXPECT_STREQ(version.attribute("name").value(), "Resolume Arena");
   EXPECT_STREQ(version.attribute("majorVersion").value(), "6");
   EXPECT_STREQ(version.attribute("minorVersion").value(), "1");
   EXPECT_STREQ(version.attribute("microVersion").value(), "0");
   EXPECT_STREQ(version.attribute("revision").value(), "61231");
   EXPECT_STREQ(state.child("ScreenSetup").child("Params").attribute("name").value(), "ScreenSetupParams");
   // The screen setup's Params element has no children at all.
   EXPECT_TRUE(state.child("ScreenSetup").child("Params").first_child().empty());

   pugi::xml_node screen = screen_of(state);
   EXPECT_STREQ(screen.attribute("name").value(), "Screen 1");
   // Only a lower bound is checked; TwoExportsDifferOnlyInTheScreenId shows that the id changes
   // between exports.
   EXPECT_GT(screen.attribute("uniqueId").as_llong(), 1'700'000'000'000LL);
   EXPECT_TRUE(screen.child("layers").first_child().empty());

   // The device takes the raster size as stored: a width of 0 is written as 0.
   pugi::xml_node device = screen.child("OutputDevice").child("OutputDeviceVirtual");
   EXPECT_STREQ(device.attribute("deviceId").value(), "VirtualScreen 1");
   EXPECT_STREQ(device.attribute("idHash").value(), "10094742552620344504");
   EXPECT_STREQ(device.attribute("width").value(), "0");
   EXPECT_STREQ(device.attribute("height").value(), "720");
   pugi::xml_node params = device.child("Params");
   EXPECT_STREQ(params.attribute("name").value(), "Params");
   // find_child_by_attribute picks the ParamRange named Width out of the siblings; both its
   // default and its value follow the stored width of 0.
   pugi::xml_node width = params.find_child_by_attribute("ParamRange", "name", "Width");
   EXPECT_STREQ(width.attribute("default").value(), "0");
   EXPECT_STREQ(width.attribute("value").value(), "0");
   EXPECT_STREQ(params.find_child_by_attribute("ParamRange", "name", "Height").attribute("value").value(), "720");
   pugi::xml_node range = params.child("ValueRange");
   EXPECT_STREQ(range.attribute("name").value(), "defaultRange");
   // The written width of 0 lies below this range's min of 1 and is still written as it is.
   EXPECT_STREQ(range.attribute("min").value(), "1");
   EXPECT_STREQ(range.attribute("max").value(), "16384");
   // Only show.xml is written; the chosen path itself is never created.
   EXPECT_FALSE(std::filesystem::exists(m_pathFolder / "show.tvsx.bak"));
}

TEST_F(screen_setup, SliceOfAScreenLayerHasItsRectangleAndBezierGrid)
{
   auto pscreen = m_pproject->new_boxes_layer();
   pscreen->apply_layer_info("OffsetX:100\nOffsetY:50\nWidth:96\nHeight:108\nColumns:10\nRows:5\nName:Main <wall> & \"friends\"");
   // Full size is cell size times count: 96 × 10 = 960 and 108 × 5 = 540.
   ASSERT_EQ(pscreen->get_full_width(), 960);
   ASSERT_EQ(pscreen->get_full_height(), 540);
   pugi::xml_node slice = screen_of(write_and_read()).child("layers").child("Slice");
   ASSERT_TRUE(slice);
   // The box layer gives exactly one slice.
   EXPECT_TRUE(slice.next_sibling().empty());

   pugi::xml_node name = slice.child("Params").child("Param");
   EXPECT_STREQ(slice.child("Params").attribute("name").value(), "Common");
   EXPECT_STREQ(name.attribute("name").value(), "Name");
   EXPECT_STREQ(name.attribute("default").value(), "Layer");
   EXPECT_STREQ(name.attribute("value").value(), "Main <wall> & \"friends\"");
   // In the raw text <, & and " are escaped while > is left as it is.
   EXPECT_NE(m_strText.find("value=\"Main &lt;wall> &amp; &quot;friends&quot;\""), string_base::npos);

   // Corners run clockwise from the offset: 100 + 960 = 1060 and 50 + 540 = 590.
   const std::vector<string_base> corners{"100,50", "1060,50", "1060,590", "100,590"};
   for (const char * pszRectangle : {"InputRect", "OutputRect"})
   {
      EXPECT_STREQ(slice.child(pszRectangle).attribute("orientation").value(), "0");
      EXPECT_EQ(vertices(slice.child(pszRectangle)), corners) << pszRectangle;
   }

   pugi::xml_node warper = slice.child("Warper");
   pugi::xml_node choice = warper.child("Params").child("ParamChoice");
   EXPECT_STREQ(choice.attribute("name").value(), "Point Mode");
   EXPECT_STREQ(choice.attribute("value").value(), "PM_LINEAR");
   EXPECT_STREQ(choice.attribute("storeChoices").value(), "0");
   EXPECT_STREQ(warper.child("Params").child("Param").attribute("name").value(), "Flip");
   pugi::xml_node bezier = warper.child("BezierWarper");
   EXPECT_STREQ(bezier.attribute("controlWidth").value(), "4");
   std::vector<string_base> expected;
   // The grid is 4 × 4, row by row: x steps by 960 / 3 = 320 from 100, y by 540 / 3 = 180 from 50.
   for (const char * pszY : {"50", "230", "410", "590"})
   {
      for (const char * pszX : {"100", "420", "740", "1060"})
      {
         expected.push_back(string_base(pszX) + "," + pszY);
      }
   }
   EXPECT_EQ(vertices(bezier.child("vertices")), expected);
}

TEST_F(screen_setup, GridPointsTruncateTowardZeroAndEveryLayerIsExported)
{
   auto pimage = m_pproject->new_image_layer();
   // The hidden flag does not keep the layer out of the export.
   pimage->apply_layer_info("OffsetX:-100\nOffsetY:0\nWidth:100\nHeight:10\nHidden:1");
   // The logo layer's slice below is still named "Logo", so this name is not what the export uses.
   m_pproject->get_logo_layer()->set_name("Ignored");
   pugi::xml_node layers = screen_of(write_and_read()).child("layers");
   ASSERT_EQ(std::distance(layers.children("Slice").begin(), layers.children("Slice").end()), 2);
   const std::vector<string_base> grid = vertices(layers.child("Slice").child("Warper").child("BezierWarper").child("vertices"));
   ASSERT_EQ(grid.size(), 16u);
   // Step 100 / 3 = 33.33 from -100 gives -66.67 and -33.33, written as -66 and -33; flooring
   // would give -67 and -34.
   EXPECT_EQ(std::vector<string_base>(grid.begin(), grid.begin() + 4), (std::vector<string_base>{"-100,0", "-66,0", "-33,0", "0,0"}));
   EXPECT_STREQ(layers.last_child().child("Params").child("Param").attribute("value").value(), "Logo");
}

TEST_F(screen_setup, AnEmptySlotInTheListGivesNoSlice)
{
   for (const char * pszName : {"Left", "", "Right"})
   {
      pointer<app_layer> player;
      // An empty name marks the slot that stays a null pointer; it is still added to the list.
      if (*pszName != '\0')
      {
         player = m_pproject->create_layer(e_layer_boxes);
         player->set_name(pszName);
      }
      m_pproject->get_layers().add(player);
   }
   pugi::xml_node layers = screen_of(write_and_read()).child("layers");
   std::vector<string_base> names;
   for (pugi::xml_node slice : layers.children("Slice"))
   {
      names.push_back(slice.child("Params").child("Param").attribute("value").value());
   }
   // The null slot gives no slice, and the other two keep their order.
   EXPECT_EQ(names, (std::vector<string_base>{"Left", "Right"}));
}

TEST_F(screen_setup, TwoExportsDifferOnlyInTheScreenId)
{
   m_pproject->new_boxes_layer();
   write_and_read();
   const string_base strFirst = m_strText;
   // The pause lets the screen's unique id change between the two exports.
   std::this_thread::sleep_for(std::chrono::milliseconds(3));
   write_and_read();
   EXPECT_NE(strFirst, m_strText);
   const auto without_id = [](string_base str) {
      const std::size_t iId = str.find("uniqueId=\"");
      // 10 is the length of `uniqueId="`, so the search for the closing quote starts past the
      // opening one; the erase keeps the closing quote and leaves `"` in both texts.
      return str.erase(iId, str.find('"', iId + 10) - iId);
   };
   EXPECT_EQ(without_id(strFirst), without_id(m_strText));
}

TEST_F(screen_setup, OffsetsAtThe32BitBoundsGiveTheWholeCoordinates)
{
   auto pscreen = m_pproject->new_boxes_layer();
   // The offsets are the int32 extremes; adding the 100 × 3 full size must not wrap.
   pscreen->apply_layer_info("OffsetX:2147483647\nOffsetY:-2147483648\nWidth:100\nHeight:100\nColumns:3\nRows:3");
   pugi::xml_node slice = screen_of(write_and_read()).child("layers").child("Slice");
   // 2147483647 + 300 = 2147483947 and -2147483648 + 300 = -2147483348, both outside int32, so the
   // export computes them in a wider type.
   EXPECT_EQ(vertices(slice.child("InputRect")),
             (std::vector<string_base>{"2147483647,-2147483648", "2147483947,-2147483648", "2147483947,-2147483348",
                                       "2147483647,-2147483348"}));
   const std::vector<string_base> grid = vertices(slice.child("Warper").child("BezierWarper").child("vertices"));
   ASSERT_EQ(grid.size(), 16u);
   // The grid steps by 300 / 3 = 100 from the offset.
   EXPECT_EQ(std::vector<string_base>(grid.begin(), grid.begin() + 4),
             (std::vector<string_base>{"2147483647,-2147483648", "2147483747,-2147483648", "2147483847,-2147483648",
                                       "2147483947,-2147483648"}));
   EXPECT_EQ(grid.back(), "2147483947,-2147483348");
}

TEST_F(screen_setup, NamesKeepOnlyWhatXmlCanHoldSoThatStrictReadersTakeTheFile)
{
   // Control characters, a byte that is no UTF-8 and U+FFFF are left out; tab, accents, CJK and
   // characters beyond the Basic Multilingual Plane stay.
   m_pproject->new_boxes_layer()->set_name("Left\x01Wall\x0B\x1F\t\xC3\xA9\xFF\xEF\xBF\xBF\xE5\xA3\x81\xF0\x9F\x8E\xA5");
   // Only the file on disk matters here, so the returned node is not kept.
   write_and_read();
   const std::filesystem::path path = m_pathFolder / "show.xml";
   // Python's expat reader refuses what XML 1.0 cannot hold, character references included.
   const string_base strCommand = format(
      "/usr/bin/python3 -c 'import sys, xml.dom.minidom; d = xml.dom.minidom.parse(sys.argv[1]); "
      "sys.stdout.buffer.write(d.getElementsByTagName(\"Param\")[0].getAttribute(\"value\").encode())' %s 2>&1",
      path.c_str());
   FILE * ppipe = ::popen(strCommand.c_str(), "r");
   ASSERT_NE(ppipe, nullptr);
   string_base strOut;
   char sz[256];
   // Reads the pipe until fread returns 0 at its end.
   for (std::size_t n; (n = std::fread(sz, 1, sizeof(sz), ppipe)) > 0;)
   {
      strOut.append(sz, n);
   }
   // pclose gives the command's wait status, 0 only when the interpreter exited normally with
   // status 0.
   EXPECT_EQ(::pclose(ppipe), 0) << strOut;
   // The expected value is the input with the five refused pieces removed and everything else in
   // its order.
   EXPECT_EQ(strOut, "LeftWall\t\xC3\xA9\xE5\xA3\x81\xF0\x9F\x8E\xA5");
}
