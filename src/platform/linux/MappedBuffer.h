#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace velmora {

// Scratch memory mapped straight from the kernel and unmapped when dropped. A block of tens of
// MiB freed through malloc may stay resident for good (freed memory is kept for reuse up to a
// threshold that grows with the blocks freed); this one is gone when its owner is.
class MappedBuffer final
{
public:
    // Null when `size` is not positive or the memory cannot be had.
    explicit MappedBuffer(qsizetype size);
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;
    ~MappedBuffer();

    bool isNull() const { return m_data == nullptr; }
    char* data() { return m_data; }
    qsizetype size() const { return m_size; }
    QByteArrayView view() const { return {m_data, m_size}; }

private:
    char* m_data = nullptr;
    qsizetype m_size = 0;
};

} // namespace velmora
