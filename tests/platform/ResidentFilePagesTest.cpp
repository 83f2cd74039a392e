#include "platform/linux/ResidentFilePages.h"
#include "support/MappedFiles.h"

#include <QByteArray>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace velmora {
namespace {

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
constexpr std::size_t kPages = 8;

// A file of eight pages of varied bytes, mapped as a test asks; unmapped at the end.
class MappedFile
{
public:
    MappedFile()
    {
        bytes.resize(static_cast<qsizetype>(kPages * kPage));
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 4096) & 0xff);
        EXPECT_TRUE(file.open());
        EXPECT_EQ(file.write(bytes), bytes.size());
        EXPECT_TRUE(file.flush());
    }
    ~MappedFile()
    {
        if (data)
            munmap(data, size());
    }
    char* map(int protection)
    {
        data = static_cast<char*>(mmap(nullptr, size(), protection, MAP_PRIVATE, file.handle(), 0));
        EXPECT_NE(data, MAP_FAILED);
        if (data == MAP_FAILED)
            data = nullptr;
        return data;
    }
    std::size_t size() const { return kPages * kPage; }
    // Reads every page, so that each is resident.
    long touch() const
    {
        long sum = 0;
        for (std::size_t i = 0; i < size(); i += kPage)
            sum += static_cast<volatile const char*>(data)[i];
        return sum;
    }

    QByteArray bytes;
    QTemporaryFile file;
    char* data = nullptr;
};

// Whole pages of a read-only file mapping go; what is read afterwards is the file's bytes.
TEST(ResidentFilePagesTest, LetsGoOfReadOnlyFilePagesAndReadsThemBack)
{
    MappedFile mapped;
    const char* data = mapped.map(PROT_READ);
    ASSERT_NE(data, nullptr);
    mapped.touch();
    ASSERT_EQ(test::residentPages(data, mapped.size()), static_cast<int>(kPages));

    EXPECT_TRUE(ResidentFilePages::release(data, mapped.size()));
    EXPECT_EQ(test::residentPages(data, mapped.size()), 0);
    EXPECT_EQ(std::memcmp(data, mapped.bytes.constData(), mapped.size()), 0);

    // Only the whole pages inside a range: the ones it starts and ends within stay.
    mapped.touch();
    EXPECT_TRUE(ResidentFilePages::release(data + 100, 3 * kPage));
    EXPECT_EQ(test::residentPages(data, kPage), 1);
    EXPECT_EQ(test::residentPages(data + kPage, 2 * kPage), 0);
    EXPECT_EQ(test::residentPages(data + 3 * kPage, kPage), 1);
    EXPECT_EQ(std::memcmp(data, mapped.bytes.constData(), mapped.size()), 0);
}

// Memory a release would change is left as it is: the program's own memory (which would read
// back as zeros), a writable file mapping, and a read-only one written before it was made
// read-only (which would read back as the file's bytes); so is a range with a hole in it.
TEST(ResidentFilePagesTest, LeavesMemoryItWouldChangeAlone)
{
    std::vector<char> heap(kPages * kPage, 'h');
    EXPECT_FALSE(ResidentFilePages::release(heap.data(), heap.size()));
    EXPECT_EQ(heap[kPage * 2], 'h');

    MappedFile writable;
    char* w = writable.map(PROT_READ | PROT_WRITE);
    ASSERT_NE(w, nullptr);
    w[kPage * 2] = 'w';
    EXPECT_FALSE(ResidentFilePages::release(w, writable.size()));
    EXPECT_EQ(w[kPage * 2], 'w');

    MappedFile written;
    char* r = written.map(PROT_READ | PROT_WRITE);
    ASSERT_NE(r, nullptr);
    r[kPage * 5] = 'r';
    ASSERT_EQ(mprotect(r, written.size(), PROT_READ), 0);
    EXPECT_FALSE(ResidentFilePages::release(r, written.size()));
    EXPECT_EQ(r[kPage * 5], 'r');

    // The last page unmapped: the range runs into a hole.
    MappedFile holed;
    char* h = holed.map(PROT_READ);
    ASSERT_NE(h, nullptr);
    holed.touch();
    ASSERT_EQ(munmap(h + (kPages - 1) * kPage, kPage), 0);
    EXPECT_FALSE(ResidentFilePages::release(h, holed.size()));
    EXPECT_EQ(test::residentPages(h, (kPages - 1) * kPage), static_cast<int>(kPages - 1));
    EXPECT_TRUE(ResidentFilePages::release(h, (kPages - 1) * kPage));

    EXPECT_FALSE(ResidentFilePages::release(nullptr, kPage));
    EXPECT_FALSE(ResidentFilePages::release(heap.data(), 0));
    EXPECT_FALSE(ResidentFilePages::release(heap.data(), 10)) << "no whole page inside";
}

} // namespace
} // namespace velmora
