#include "platform/linux/MappedBuffer.h"

#include <sys/mman.h>

namespace velmora {

MappedBuffer::MappedBuffer(qsizetype size)
{
    if (size <= 0)
        return;
    void* p = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return;
    m_data = static_cast<char*>(p);
    m_size = size;
}

MappedBuffer::~MappedBuffer()
{
    if (m_data)
        ::munmap(m_data, size_t(m_size));
}

} // namespace velmora
