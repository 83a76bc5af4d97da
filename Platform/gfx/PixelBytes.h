#pragma once
// The bytes of a decoded picture or a texture: all zero when made, by calloc rather than by writing zeros. A large
// picture's pages come fresh from the system, zero already, so none of its memory is walked before the decoder
// writes it (loading a screen's atlases wrote each byte twice before).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace platform::gfx
{
class PixelBytes
{
  public:
    PixelBytes() = default;
    explicit PixelBytes(size_t size) : m_Bytes(Allocate(size)), m_Size(size) {}

    uint8_t* data() { return m_Bytes.get(); }
    const uint8_t* data() const { return m_Bytes.get(); }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    uint8_t& operator[](size_t index) { return m_Bytes[index]; }
    const uint8_t& operator[](size_t index) const { return m_Bytes[index]; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + m_Size; }

  private:
    struct Free
    {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };

    static uint8_t* Allocate(size_t size)
    {
        if (size == 0)
            return nullptr;
        void* bytes = std::calloc(size, 1);
        if (bytes == nullptr)
            throw std::bad_alloc();
        return static_cast<uint8_t*>(bytes);
    }

    std::unique_ptr<uint8_t[], Free> m_Bytes;
    size_t m_Size = 0;
};
} // namespace platform::gfx
