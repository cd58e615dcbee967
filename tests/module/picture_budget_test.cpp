#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "address_space_limit.h"
#include "document/image_layer.h"
#include "document/picture_budget.h"
#include "document/project.h"
#include "orvo/worker_pool.h"

using namespace Tarvossa_BrisvanePro;

namespace
{

constexpr std::int64_t gib = std::int64_t(1) << 30;

class control_group_tree : public testing::Test
{
protected:
   void SetUp() override { std::filesystem::create_directories(m_root); }
   void TearDown() override { std::filesystem::remove_all(m_root); }

   void write(const std::filesystem::path & relative, const char * pszText) const
   {
      std::filesystem::create_directories((m_root / relative).parent_path());
      std::ofstream(m_root / relative) << pszText;
   }

   const std::filesystem::path m_root = std::filesystem::temp_directory_path() / ("cgroup_" + std::to_string(::getpid()));
};

} // namespace

TEST(picture_budget, takes_half_of_the_smallest_limit_the_process_has)
{
   EXPECT_EQ(picture_budget::limit_for(16 * gib, 0, 0), 8 * gib);
   EXPECT_EQ(picture_budget::limit_for(16 * gib, 2 * gib, 0), gib);
   EXPECT_EQ(picture_budget::limit_for(16 * gib, 4 * gib, 3 * gib), 3 * gib / 2);
   EXPECT_EQ(picture_budget::limit_for(0, 0, 0), 2 * gib);
}

TEST_F(control_group_tree, the_smallest_memory_limit_of_the_group_and_the_groups_above_it_is_taken)
{
   write("user.slice/memory.max", "6442450944\n");
   write("user.slice/app.scope/memory.max", "max\n");
   EXPECT_EQ(picture_budget::control_group_limit(m_root, "0::/user.slice/app.scope\n"), 6 * gib);
   write("user.slice/app.scope/memory.max", "1073741824\n");
   EXPECT_EQ(picture_budget::control_group_limit(m_root, "0::/user.slice/app.scope\n"), gib);
   // Version 1: the memory controller's own tree; "unlimited" is a number near 2^63.
   write("memory/docker/abc/memory.limit_in_bytes", "2147483648\n");
   write("memory/docker/memory.limit_in_bytes", "9223372036854771712\n");
   EXPECT_EQ(picture_budget::control_group_limit(m_root, "12:cpu,cpuacct:/docker/abc\n4:memory:/docker/abc\n"), 2 * gib);
   EXPECT_EQ(picture_budget::control_group_limit(m_root, "0::/nowhere\n"), 0);
   EXPECT_EQ(picture_budget::control_group_limit(m_root, "garbage"), 0);
}

// Under an address-space limit of 3 GiB (`ulimit -v`) the pictures may take 1.5 GiB at most.
TEST(picture_budget, an_address_space_limit_bounds_the_budget)
{
   SKIP_WHERE_SANITIZERS_TAKE_THE_ADDRESS_SPACE();
   EXPECT_TRUE(passes_under_address_space_limit(3 * gib, [] { return picture_budget::limit_for_this_process() <= 3 * gib / 2; }));
}

// The layers' own and offscreen pictures count in their document's one tally, and leave it
// when they are let go or the layer moves to another document.
TEST(picture_budget, a_documents_pictures_are_counted_once_in_its_budget)
{
   auto pdocument = make_pointer<project>(nullptr);
   auto pother = make_pointer<project>(nullptr);
   const std::int64_t iBefore = pdocument->budget().in_use();
   pointer<image_layer> player = pdocument->new_image_layer();
   player->set_image(make_pointer<image::image>(10, 10));
   player->request_offscreen(20, 5);
   EXPECT_EQ(pdocument->budget().in_use(), iBefore + 400 + 400);
   player->set_document(pother.get());
   EXPECT_EQ(pdocument->budget().in_use(), iBefore);
   EXPECT_EQ(pother->budget().in_use(), 800);
   player->resetOffscreen();
   EXPECT_EQ(pother->budget().in_use(), 400);
   pdocument->get_layers().clear();
   player = nullptr;
   EXPECT_EQ(pother->budget().in_use(), 0);
   EXPECT_TRUE(pother->budget().fits(pother->budget().limit()));
   EXPECT_FALSE(pother->budget().fits(pother->budget().limit() + 1));
}

// Threads that ask for room at once never take more than the budget has: each byte is given once.
TEST(picture_budget, room_asked_for_by_threads_at_once_is_given_once)
{
   const auto pbudget = std::make_shared<picture_budget>(1000);
   std::atomic<int> iGiven = 0;
   parallel::worker_pool pool(8);
   std::vector<std::unique_ptr<picture_budget::charge>> charges(3000);
   pool.for_each(charges.size(), [&](std::size_t i) {
      charges[i] = std::make_unique<picture_budget::charge>();
      charges[i]->move_to(pbudget);
      iGiven += charges[i]->set_if_fits(1) ? 1 : 0;
   });
   EXPECT_EQ(iGiven, 1000);
   EXPECT_EQ(pbudget->in_use(), 1000);
   charges.clear();
   EXPECT_EQ(pbudget->in_use(), 0);
}

// The pictures of a project are decoded side by side: each is counted once in the budget of the
// document that opens it, and those that find no room are kept as they came, to be decoded when
// a frame build finds room.
TEST(picture_budget, pictures_opened_side_by_side_are_counted_once_and_kept_when_beyond_the_budget)
{
   constexpr int iSide = 64;
   constexpr std::int64_t iPictureBytes = iSide * iSide * 4;
   auto pwritten = make_pointer<project>(nullptr);
   for (int i = 0; i < 24; ++i)
   {
      auto ppicture = make_pointer<image::image>(iSide, iSide);
      ppicture->fill(color::color(static_cast<std::uint8_t>(i * 10), 50, 200, static_cast<std::uint8_t>(100 + i)));
      ppicture->pixel(i, i) = 0xFF000000u | static_cast<std::uint32_t>(i);
      pwritten->new_image_layer()->set_image(ppicture);
   }
   const string_base strText = pwritten->get_container_text(project::project_magic, pwritten->get_raster_size_text(), true);

   auto popened = make_pointer<project>(nullptr);
   popened->budget().set_limit(5 * iPictureBytes);
   ASSERT_TRUE(popened->load_project_from_string(strText));
   ASSERT_EQ(popened->get_layers_count(), 24);
   long long iDecoded = 0;
   for (long long i = 0; i < 24; ++i)
   {
      const pointer<image_layer> pread = popened->get_layer(i).cast<image_layer>();
      const pointer<image_layer> pwrote = pwritten->get_layer(i).cast<image_layer>();
      EXPECT_EQ(pread->get_real_width(), iSide);
      EXPECT_EQ(pread->getImageAsHex(), pwrote->getImageAsHex()) << "layer " << i;
      if (pread->get_image())
      {
         ++iDecoded;
         EXPECT_EQ(std::memcmp(pread->get_image()->data(), pwrote->get_image()->data(), iPictureBytes), 0) << "layer " << i;
      }
   }
   EXPECT_GE(iDecoded, 1);
   EXPECT_LE(iDecoded, 5);
   EXPECT_EQ(popened->budget().in_use(), iDecoded * iPictureBytes);
}
