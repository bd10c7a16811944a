// The storage of growing columns: small blocks from the heap, large ones mapped so that the room
// kept for later rows costs address space only.
#include "core/column_block.h"

#include <sys/mman.h>

#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace varno {

namespace {

// Below this a block comes from the heap (where the sanitizers watch it); a mapping rounds up to
// whole pages.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

// A private mapping that the system does not count against its commit limit until pages are
// written, under its usual heuristic accounting: the unwritten rows stay free. A system that
// counts every mapping (strict accounting) may refuse it: null then.
void* mapped(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  // a huge page would bring in the room after a column's last row with it, wherever the system
  // gives huge pages unasked
  ::madvise(p, bytes, MADV_NOHUGEPAGE);
  return p;
}

// Giving back the pages of a large table takes the system about half a second a gigabyte: a
// window that drops its last view of a table must not wait for that, so a thread of its own does
// it. Small mappings go at once.
constexpr std::size_t kUnmappedAsideFrom = std::size_t{32} << 20;

void unmapInBackground(void* data, std::size_t bytes) {
  if (bytes >= kUnmappedAsideFrom) {
    try {
      std::thread([data, bytes] { ::munmap(data, bytes); }).detach();
      return;
    } catch (const std::system_error&) {
      // no thread to be had: unmapped here
    }
  }
  ::munmap(data, bytes);
}

}  // namespace

RowHolders::HoldHandle RowHolders::hold(std::shared_ptr<RowHolders> block, std::size_t rows) {
  const std::lock_guard<std::mutex> lock(block->mutex_);
  const auto at = block->held_.insert(rows);
  return std::make_unique<Hold>(std::move(block), at);
}

bool RowHolders::heldUpTo(std::size_t rows) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return held_.empty() || *held_.rbegin() <= rows;
}

RowHolders::Hold::~Hold() {
  const std::lock_guard<std::mutex> lock(block_->mutex_);
  block_->held_.erase(at_);
}

std::size_t grownCapacity(std::size_t rows) {
  // A whole number of 4 KiB pages of floats a column, so that each column starts on a page of its
  // own: otherwise a short column's rows straddle two pages and every column costs two.
  constexpr std::size_t kPageOfFloats = 1024;
  const std::size_t wanted = rows + (rows > 1024 ? rows : 1024);
  return (wanted + kPageOfFloats - 1) / kPageOfFloats * kPageOfFloats;
}

template <class T>
ColumnBlock<T>::ColumnBlock(int columns, std::size_t capacity) : capacity_(capacity) {
  const std::size_t count = static_cast<std::size_t>(columns > 0 ? columns : 0) * capacity;
  if (count == 0) return;
  if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
  const std::size_t bytes = count * sizeof(T);
  if (bytes >= kMappedFrom) {
    if (void* p = mapped(bytes)) {
      data_ = static_cast<T*>(p);
      bytes_ = bytes;
      return;
    }
  }
  // new T[] without () leaves the values, and so the pages, untouched
  data_ = new T[count];
}

template <class T>
ColumnBlock<T>::ColumnBlock(std::unique_ptr<T[]> values, std::size_t capacity)
    : data_(values.release()), capacity_(data_ ? capacity : 0) {}

template <class T>
ColumnBlock<T>::~ColumnBlock() {
  if (bytes_)
    unmapInBackground(data_, bytes_);
  else
    delete[] data_;
}

template class ColumnBlock<float>;
template class ColumnBlock<double>;

}  // namespace varno
