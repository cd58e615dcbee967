// PNG encoding of an 8K pixel map: ours (on every core the process may use), the same pixels saved
// by Pillow, and, for the full-colour picture, by libpng with the program's settings (RGB, the
// "up" filter, deflate level 3) on one core, all in the same run. The second picture is the same
// map with a faint diagonal ramp in blue, so that it has more than 256 colours and is written in
// full colour instead of with a palette.
//
// The summary lines take the median of the repetitions, for example:
//    build/bin/bench_png_encode --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "orvo/image32.h"
#include "orvo/image_service.h"
#include "orvo/worker_pool.h"
#include "median_reporter.h"
#include "pixel_map.h"

namespace
{

constexpr int map_width = 7680;
constexpr int map_height = 4320;
constexpr int picture_kinds = 2;
const char * const picture_names[picture_kinds] = {"pixel map", "pixel map in full colour"};

const image::image & picture(int iKind)
{
   static const pointer<image::image> pimages[picture_kinds] = {
      []
      {
         pointer<image::image> pmade = make_pointer<image::image>(map_width, map_height);
         draw_pixel_map(*pmade);
         return pmade;
      }(),
      []
      {
         pointer<image::image> pmade = make_pointer<image::image>(map_width, map_height);
         draw_pixel_map(*pmade);
         for (int y = 0; y < map_height; ++y)
         {
            for (int x = 0; x < map_width; ++x)
            {
               pmade->pixel(x, y) ^= static_cast<std::uint32_t>((x + y) % 64); // opaque: any blue is valid
            }
         }
         return pmade;
      }(),
   };
   return *pimages[iKind];
}

// The bytes each encoder wrote, by picture kind.
struct sizes
{
   double dOurs = 0;
   double dPillow = 0;
   double dLibpng = 0;
};

sizes g_sizes[picture_kinds];

void BM_png_encode(benchmark::State & state)
{
   const auto iKind = static_cast<int>(state.range(0));
   const image::image & image = picture(iKind);
   std::size_t size = 0;
   for (auto _ : state)
   {
      const outcome<std::vector<std::uint8_t>> encoded = image::save_image_to_memory(image, {image::e_save_format_png, -1});
      size = encoded->size();
      benchmark::DoNotOptimize(size);
   }
   state.counters["bytes"] = static_cast<double>(size);
   g_sizes[iKind].dOurs = static_cast<double>(size);
}

void append_to_memory(png_structp png, png_bytep pdata, png_size_t size)
{
   auto * pmemory = static_cast<std::vector<std::uint8_t> *>(png_get_io_ptr(png));
   pmemory->insert(pmemory->end(), pdata, pdata + size);
}

// An opaque picture as libpng writes it with the program's settings, as the program wrote it
// before it had its own writer.
std::vector<std::uint8_t> libpng_rgb(const image::image & image)
{
   std::vector<std::uint8_t> memory;
   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
   png_infop info = png_create_info_struct(png);
   if (setjmp(png_jmpbuf(png)))
   {
      png_destroy_write_struct(&png, &info);
      return {};
   }
   png_set_write_fn(png, &memory, append_to_memory, nullptr);
   png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGB,
                PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
   png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
   png_set_compression_level(png, 3);
   png_set_compression_buffer_size(png, 1 << 20);
   png_write_info(png, info);
   std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width()) * 3);
   for (int y = 0; y < image.height(); ++y)
   {
      const std::uint32_t * psource = image.row(y);
      for (int x = 0; x < image.width(); ++x)
      {
         row[3 * x] = static_cast<std::uint8_t>(psource[x] >> 16);
         row[3 * x + 1] = static_cast<std::uint8_t>(psource[x] >> 8);
         row[3 * x + 2] = static_cast<std::uint8_t>(psource[x]);
      }
      png_write_row(png, row.data());
   }
   png_write_end(png, info);
   png_destroy_write_struct(&png, &info);
   return memory;
}

void BM_libpng_one_core(benchmark::State & state)
{
   const auto iKind = static_cast<int>(state.range(0));
   std::size_t size = 0;
   for (auto _ : state)
   {
      size = libpng_rgb(picture(iKind)).size();
      benchmark::DoNotOptimize(size);
   }
   state.counters["bytes"] = static_cast<double>(size);
   g_sizes[iKind].dLibpng = static_cast<double>(size);
}

// Pillow's own timing of Image.save (PNG, its defaults), so that starting Python is not counted.
// Debian's Python is the one with Pillow (python3-pil).
void BM_pillow_png_save(benchmark::State & state)
{
   const auto iKind = static_cast<int>(state.range(0));
   const image::image & image = picture(iKind);
   const std::filesystem::path raw = std::filesystem::temp_directory_path() / ("brisvane-bench-" + std::to_string(::getpid()) + ".rgba");
   {
      std::vector<std::uint8_t> rgba(static_cast<std::size_t>(map_width) * map_height * 4);
      image32_t::to_straight_rgba(image.data(), map_width * map_height, rgba.data());
      std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char *>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
   }
   const std::string command = "/usr/bin/python3 " BRISVANE_BENCH_DIR "/pillow_png_save.py " + raw.string() + " " +
                               std::to_string(map_width) + " " + std::to_string(map_height) + " 1";
   double dBytes = 0;
   for (auto _ : state)
   {
      double dSeconds = 0;
      FILE * pipe = ::popen(command.c_str(), "r");
      if (!pipe || std::fscanf(pipe, "%lf %lf", &dSeconds, &dBytes) != 2)
      {
         state.SkipWithError("Pillow did not run");
      }
      if (pipe)
      {
         ::pclose(pipe);
      }
      state.SetIterationTime(dSeconds);
   }
   std::filesystem::remove(raw);
   state.counters["bytes"] = dBytes;
   g_sizes[iKind].dPillow = dBytes;
}

} // namespace

BENCHMARK(BM_png_encode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_libpng_one_core)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_pillow_png_save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

int main(int argc, char ** argv)
{
   benchmark::Initialize(&argc, argv);
   std::printf("cores this process may use: %u\n", parallel::usable_cores());
   median_reporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   for (int iKind = 0; iKind < picture_kinds; ++iKind)
   {
      const sizes & bytes = g_sizes[iKind];
      const std::string strArg = "/" + std::to_string(iKind);
      const double dOurs = reporter.seconds("BM_png_encode" + strArg);
      const double dPillow = reporter.seconds("BM_pillow_png_save" + strArg);
      const double dLibpng = reporter.seconds("BM_libpng_one_core" + strArg);
      if (dOurs > 0 && dPillow > 0 && bytes.dPillow > 0)
      {
         std::printf("%s: ours %.3f s, %.0f bytes; Pillow %.3f s, %.0f bytes; Pillow / ours time %.2f; ours / Pillow size %.3f\n",
                     picture_names[iKind], dOurs, bytes.dOurs, dPillow, bytes.dPillow, dPillow / dOurs, bytes.dOurs / bytes.dPillow);
      }
      if (dOurs > 0 && dLibpng > 0 && bytes.dLibpng > 0)
      {
         std::printf("%s: ours %.3f s; libpng on one core %.3f s, %.0f bytes; ours / libpng time %.2f; ours / libpng size %.3f\n",
                     picture_names[iKind], dOurs, dLibpng, bytes.dLibpng, dOurs / dLibpng, bytes.dOurs / bytes.dLibpng);
      }
   }
   benchmark::Shutdown();
   return 0;
}
