// The batch listing formats code lines straight into its output blocks; the LOG file gets
// them one by one. Over a whole image (many blocks) both must give the same lines.
#include "vortan/app/BatchListing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/vortan/WorkbenchFixture.h"
#include "vortan/listing/Listings.h"

namespace vortan {
namespace {

namespace fs = std::filesystem;

std::string ReadStream(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char block[4096];
  for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, got);
  return text;
}

class BatchListingTest : public WorkbenchFixture {};

TEST_F(BatchListingTest, CodeListingEqualsTheLogLinesOverManyOutputBlocks) {
  UseSymbols("[MCU]\nX 1\n[SFR]\n80 P0 1\nE0 ACC 1\n[SFB]\n88 IT0 1\n");
  const fs::path image = fs::temp_directory_path() / ("vortan-batch-" + std::to_string(::getpid()) + ".bin");
  std::string bytes(0x10000, '\0');
  std::mt19937 random(8051);
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  std::ofstream(image, std::ios::binary) << bytes;

  for (const bool assemblerForm : {false, true}) {
    SCOPED_TRACE(assemblerForm ? "Assembler form" : "Listing form");
    CommandLine line;
    line.mode = RunMode::CodeListing;
    line.file = image.string();
    line.assemblerFormat = assemblerForm;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(RunBatchListing(session, line, out, err), 0) << ReadStream(err);
    const std::string batch = ReadStream(out);
    std::fclose(out);
    std::fclose(err);

    // Code memory now holds the image: the lines the LOG file would get, one by one.
    std::string logLines;
    ListingOutput lines([&logLines](std::string_view text) {
      logLines += text;
      return true;
    });
    ListCode(session, 0x0000, 0xFFFF, assemblerForm, lines);
    lines.Finish();
    EXPECT_GT(batch.size(), 100'000u);  // far more than one output block
    EXPECT_TRUE(batch == logLines) << "the batch listing differs from the LOG lines";
  }
  fs::remove(image);
}

}  // namespace
}  // namespace vortan
