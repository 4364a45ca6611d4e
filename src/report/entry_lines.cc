// Entry lines from the reminder file, on one thread or on several.
//
// A large regular file is cut into chunks, which helper threads read at their offsets and turn
// into lines, so that copying the file in is shared out as well. The reader's rules are those of
// one pass from the file's start, so a chunk read on its own only guesses that a record begins
// where the chunk does. The guess is checked in file order: it holds when the chunk before ended
// between records. When that chunk ended part way through a record instead, the next chunk's
// lines are dropped and that record's start is read again together with the next chunk. A record
// that no text can finish ends the entries, as it would in one pass.
#include "report/entry_lines.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "reminder_file/reminder_file.h"

namespace ostrevan::report {

namespace {

using reminder_file::ReminderFile;

// Text already read, served again: `pieces` in order, then what `rest` still has to give. Without
// a rest, the text ends after the pieces, in a read error when `fails_at_end`.
class ReadText final : public platform::ByteSource {
 public:
  ReadText(std::vector<std::string_view> pieces, platform::TextInput* rest, bool fails_at_end)
      : pieces_(std::move(pieces)), rest_(rest), fails_at_end_(fails_at_end) {}

  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    for (; next_piece_ < pieces_.size(); ++next_piece_) {
      std::string_view& piece = pieces_[next_piece_];
      if (piece.empty()) continue;
      const std::size_t count = std::min(size, piece.size());
      std::memcpy(buffer, piece.data(), count);
      piece.remove_prefix(count);
      return static_cast<std::ptrdiff_t>(count);
    }
    if (rest_ == nullptr) return fails_at_end_ ? -1 : 0;
    const std::size_t count = rest_->Read(buffer, size);
    if (count > 0) return static_cast<std::ptrdiff_t>(count);
    return rest_->Failed() ? -1 : 0;
  }

 private:
  std::vector<std::string_view> pieces_;
  std::size_t next_piece_ = 0;
  platform::TextInput* rest_;
  bool fails_at_end_;
};

// Holds the entry lines of a chunk that outgrow its output buffer.
class LinesInMemory final : public platform::ByteSink {
 public:
  bool Write(const char* data, std::size_t size) override {
    bytes_.append(data, size);
    return true;
  }
  std::string_view Bytes() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

// How the entry lines of some text came out.
struct Outcome {
  bool listed_any = false;
  ReminderFile::Ending ending = ReminderFile::Ending::kEndOfText;
  std::size_t unread = 0;  // with kCutOff: the bytes of the record cut off, at the text's end
  bool read_failed = false;
};

Outcome Write_Lines(ReminderFile& dates, ListedDates& listed, platform::TextOutput& out) {
  bool listed_any = false;
  while (const std::optional<reminder_file::Entry> entry = dates.Read_Next_Entry()) {
    const EntryLead* const lead = listed.Find(entry->month, entry->day);
    if (lead == nullptr) continue;
    listed_any = true;
    out.Write_Line_Of_Blocks<EntryLead::kSize, reminder_file::kReadableFromOccasion>(
        lead->View(), entry->occasion);
  }
  return {listed_any, dates.How_Entries_Ended(), dates.Unread_Length(), dates.Failed()};
}

// Bytes of the file, read at offsets.
class RawBytes {
 public:
  char* Data() { return data_; }
  std::size_t Size() const { return size_; }
  bool Ended() const { return ended_; }
  bool Failed() const { return failed_; }

  // Starts afresh at `offset` into the file.
  void Start_At(std::uint64_t offset) {
    offset_ = offset;
    size_ = 0;
    ended_ = failed_ = false;
    if (first_page_ != nullptr) data_ = first_page_ + Place_In_Page();
  }
  // Reads on until the bytes reach `end_offset` in the file, or the file ends or fails first.
  void Read_Up_To(platform::ByteSource& file, std::uint64_t end_offset) {
    if (end_offset <= offset_ + size_) return;
    Make_Room(static_cast<std::size_t>(end_offset - offset_));
    while (!ended_ && offset_ + size_ < end_offset) {
      const std::ptrdiff_t count = file.Read_At(
          offset_ + size_, data_ + size_, static_cast<std::size_t>(end_offset - offset_ - size_));
      if (count > 0) {
        size_ += static_cast<std::size_t>(count);
      } else {
        ended_ = true;
        failed_ = count < 0;
      }
    }
  }

 private:
  // The bytes lie at the place within a page of memory that they have within a page of the file.
  // The system copies them in fastest so, and some processors copy far slower when the two places
  // are a little apart.
  static constexpr std::size_t kPageSize = 4096;
  std::size_t Place_In_Page() const { return static_cast<std::size_t>(offset_ % kPageSize); }

  void Make_Room(std::size_t size) {
    if (data_ != nullptr && size <= capacity_) return;
    const std::size_t grown_capacity = std::max(size, capacity_ * 2);
    // Room to align the first page, to place the bytes in it, and after the bytes, so that the
    // reader can take their text where it lies.
    std::unique_ptr<char[]> grown(
        new char[kPageSize + kPageSize + grown_capacity + ReminderFile::kRoomAfterText]);
    const auto address = reinterpret_cast<std::uintptr_t>(grown.get());
    char* const first_page = grown.get() + (kPageSize - address % kPageSize) % kPageSize;
    char* const grown_data = first_page + Place_In_Page();
    if (size_ > 0) std::memcpy(grown_data, data_, size_);
    storage_ = std::move(grown);
    first_page_ = first_page;
    data_ = grown_data;
    capacity_ = grown_capacity;
  }

  std::unique_ptr<char[]> storage_;
  char* first_page_ = nullptr;
  char* data_ = nullptr;
  std::size_t capacity_ = 0;  // from data_ on, besides the room after it
  std::size_t size_ = 0;
  std::uint64_t offset_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

// Whether a record may start at bytes[at]: at the start of a line, and not at white space, since
// the white space after a record belongs to it. A carriage return counts as white space too, as
// the text will not have it.
bool Is_Line_Start(const char* bytes, std::size_t at) {
  return bytes[at - 1] == '\n' && !reminder_file::Is_White_Space(bytes[at]);
}

// The text of one chunk of the file, in RawBytes with room after it.
struct ChunkText {
  char* data;
  std::size_t size;
  std::uint64_t end_offset;  // where in the file the text after it begins; 0 when it holds none
  bool last;                 // no text follows it
  bool failed;               // a read error ended the file's text

  std::string_view Text() const { return {data, size}; }
};

// Chunk `index` covers the file's bytes from the first line start at or past `index` chunk sizes
// into it up to the first line start past one chunk size more; so it may hold nothing, and chunks
// read separately join up without a gap. Its text is those bytes without carriage returns, up to
// any Ctrl-Z: the text of the whole file, piece by piece.
ChunkText Read_Chunk(platform::ByteSource& file, std::uint64_t index, std::size_t chunk_size,
                     RawBytes& raw) {
  const std::uint64_t begin = index * chunk_size;
  const std::uint64_t end = begin + chunk_size;
  // With the byte before, to tell whether a line starts right at the beginning.
  const std::uint64_t from = index == 0 ? 0 : begin - 1;
  raw.Start_At(from);
  raw.Read_Up_To(file, end);
  const char* bytes = raw.Data();
  std::size_t start = 0;
  if (index > 0) {
    for (start = 1; start < raw.Size() && !Is_Line_Start(bytes, start); ++start) {
    }
    if (start >= raw.Size()) return {raw.Data(), 0, 0, raw.Ended(), raw.Failed()};
  }
  std::size_t stop = static_cast<std::size_t>(end - from);
  for (;;) {
    if (stop >= raw.Size()) {
      if (raw.Ended()) break;
      raw.Read_Up_To(file, from + raw.Size() + 4096);
      bytes = raw.Data();
    } else if (Is_Line_Start(bytes, stop)) {
      break;
    } else {
      ++stop;
    }
  }
  stop = std::min(stop, raw.Size());
  const bool last = stop == raw.Size() && raw.Ended();
  char* const text = raw.Data() + start;
  const std::size_t length = stop - start;
  if (const void* mark = std::memchr(text, platform::kEndOfText, length)) {
    const std::size_t kept = static_cast<const char*>(mark) - text;
    return {text, platform::Drop_Carriage_Returns(text, kept), from + stop, true, false};
  }
  return {text, platform::Drop_Carriage_Returns(text, length), from + stop, last,
          last && raw.Failed()};
}

// Reads a file on from an offset, for TextInput.
class FileFromOffset final : public platform::ByteSource {
 public:
  FileFromOffset(platform::ByteSource& file, std::uint64_t offset) : file_(file), offset_(offset) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    const std::ptrdiff_t count = file_.Read_At(offset_, buffer, size);
    if (count > 0) offset_ += static_cast<std::uint64_t>(count);
    return count;
  }

 private:
  platform::ByteSource& file_;
  std::uint64_t offset_;
};

// A chunk on its way to becoming entry lines.
struct Chunk {
  Chunk(platform::LineEnd line_end, std::size_t lines_buffer_size)
      : lines(more_lines, line_end, lines_buffer_size) {}

  // The lines are left in the buffer of `lines` to be written out from there, unless they
  // overflow it into `more_lines`, which come first.
  LinesInMemory more_lines;
  platform::TextOutput lines;
  Outcome outcome;
  std::string cut_off;  // with kCutOff: the bytes of the record cut off
  std::uint64_t end_offset = 0;
  bool last = false;
  // One more than the index of the chunk whose lines the slot holds, once they are all there.
  std::atomic<std::uint64_t> filled{0};
};

// Lets threads sleep until another thread makes true what they wait for; waking them costs a lock
// only when one sleeps. (With the standard atomic wait instead, the Windows build hung.)
class WakeUpCall {
 public:
  // Sleeps until `ready()` holds, unless it does already.
  template <typename Ready>
  void Wait_Until(Ready ready) {
    // The wait is usually short, and a thread that sleeps may take long to run again.
    for (int i = 0; i < kTriesBeforeSleeping; ++i) {
      if (ready()) return;
      std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    sleepers_.fetch_add(1, std::memory_order_relaxed);
    // Either this thread sees the change that it waits for, or the thread that makes it sees this
    // one asleep.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    condition_.wait(lock, ready);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
  }
  // Called after each change that a sleeper may wait for.
  void Wake_Sleepers() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_relaxed) == 0) return;
    { const std::lock_guard<std::mutex> lock(mutex_); }
    condition_.notify_all();
  }

 private:
  static constexpr int kTriesBeforeSleeping = 64;
  std::mutex mutex_;
  std::condition_variable condition_;
  std::atomic<int> sleepers_{0};
};

// Helper threads read the file in chunks, each on its own, and turn them into lines; this thread
// writes the lines out in file order, checking that each chunk began where a record did, and
// reads chunks too while the next one to write out is not ready. A thread takes a chunk only once
// its slot is free, so that none that waits holds up a chunk.
class ChunkedReading {
 public:
  ChunkedReading(platform::ByteSource& file, const Window& window, platform::TextOutput& page,
                 const ReadingPlan& plan)
      : file_(file), page_(page), plan_(plan), window_(window), listed_(window) {
    // Room for the lines of a chunk with a listed entry on every line, as they are usually no
    // longer than twice their records.
    const std::size_t lines_buffer_size = std::max<std::size_t>(2 * plan.chunk_size, 4096);
    for (unsigned i = 0; i < 2 * plan.helpers; ++i) {
      slots_.push_back(std::make_unique<Chunk>(page.Line_End(), lines_buffer_size));
    }
    try {
      for (unsigned i = 0; i < plan.helpers; ++i) helpers_.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {
      // Fewer helpers, or none, where the system gives no more threads: this thread reads the
      // chunks that no helper takes.
    }
  }
  ChunkedReading(const ChunkedReading&) = delete;
  ChunkedReading& operator=(const ChunkedReading&) = delete;
  ~ChunkedReading() {
    quitting_.store(true, std::memory_order_relaxed);
    slot_freed_.Wake_Sleepers();
    for (std::thread& helper : helpers_) helper.join();
  }

  EntryLinesWritten Run() {
    for (std::uint64_t index = 0; !stopped_; ++index) {
      Chunk& chunk = Slot_For(index);
      // Rather than sleep until the chunk is ready, this thread reads another meanwhile: a thread
      // woken from sleep may take long to run again.
      const auto ready = [&] { return chunk.filled.load(std::memory_order_acquire) == index + 1; };
      while (!ready()) {
        if (!Fill_A_Free_Slot(index)) chunk_filled_.Wait_Until(ready);
      }
      Collect(index, chunk);
      collected_.store(index + 1, std::memory_order_release);
      slot_freed_.Wake_Sleepers();
    }
    return {listed_any_, read_failed_};
  }

 private:
  static constexpr std::uint64_t kNoLastChunkYet = std::numeric_limits<std::uint64_t>::max();

  Chunk& Slot_For(std::uint64_t index) { return *slots_[index % slots_.size()]; }

  void Help() {
    ListedDates listed(window_);
    RawBytes raw;
    for (std::uint64_t index; Claim_Next_Chunk(index);) {
      Fill(index, listed, raw);
    }
  }

  // Takes the next chunk to read, once its slot is free. False when there are no more chunks.
  bool Claim_Next_Chunk(std::uint64_t& index) {
    index = next_index_.load(std::memory_order_relaxed);
    for (;;) {
      if (quitting_.load(std::memory_order_relaxed) ||
          index > last_index_.load(std::memory_order_relaxed)) {
        return false;
      }
      // A slot is free once the chunk that it held before has been collected.
      const auto slot_free = [&] {
        return collected_.load(std::memory_order_acquire) + slots_.size() > index;
      };
      if (!slot_free()) {
        slot_freed_.Wait_Until(
            [&] { return slot_free() || quitting_.load(std::memory_order_relaxed); });
        index = next_index_.load(std::memory_order_relaxed);
      } else if (next_index_.compare_exchange_weak(index, index + 1, std::memory_order_relaxed)) {
        return true;
      }
    }
  }

  // On this thread, which collects the chunks, reads the next chunk when its slot is free, with
  // `collected` chunks collected; false when there is none such.
  bool Fill_A_Free_Slot(std::uint64_t collected) {
    std::uint64_t index = next_index_.load(std::memory_order_relaxed);
    while (index < collected + slots_.size() &&
           index <= last_index_.load(std::memory_order_relaxed)) {
      if (next_index_.compare_exchange_weak(index, index + 1, std::memory_order_relaxed)) {
        Fill(index, listed_, raw_);
        return true;
      }
    }
    return false;
  }

  // Turns chunk `index` into lines in its slot.
  void Fill(std::uint64_t index, ListedDates& listed, RawBytes& raw) {
    Chunk& chunk = Slot_For(index);
    const ChunkText text = Read_Chunk(file_, index, plan_.chunk_size, raw);
    chunk.more_lines.Clear();
    chunk.lines.Drop_Buffered();
    ReminderFile dates(text.data, text.size, text.failed);
    chunk.outcome = Write_Lines(dates, listed, chunk.lines);
    chunk.cut_off.clear();
    if (chunk.outcome.ending == ReminderFile::Ending::kCutOff) {
      chunk.cut_off.assign(text.Text().substr(text.size - chunk.outcome.unread));
    }
    chunk.last = text.last;
    chunk.end_offset = text.end_offset;
    if (text.last) {
      // No chunk past this one needs reading.
      std::uint64_t last = last_index_.load(std::memory_order_relaxed);
      while (index < last && !last_index_.compare_exchange_weak(last, index)) {
      }
    }
    chunk.filled.store(index + 1, std::memory_order_release);
    chunk_filled_.Wake_Sleepers();
  }

  // Writes the lines of chunk `index`, or reads it again when the chunk before cut off a record.
  void Collect(std::uint64_t index, Chunk& chunk) {
    Outcome outcome;
    std::string cut_off;
    if (chunk.end_offset != 0) text_end_offset_ = chunk.end_offset;
    if (cut_off_.empty()) {
      page_.Write_Prepared(chunk.more_lines.Bytes());
      page_.Write_Prepared(chunk.lines.Buffered());
      outcome = chunk.outcome;
      cut_off = std::move(chunk.cut_off);
    } else {
      // The chunk began within the record that the one before cut off, so its lines were made from
      // a wrong start: that record is read again here, from its start on through this chunk.
      const ChunkText text = Read_Chunk(file_, index, plan_.chunk_size, raw_);
      if (cut_off_.size() > plan_.chunk_size) return Read_The_Rest_Here(text);
      cut_off_.append(text.Text());
      ReadText joined({cut_off_}, nullptr, text.failed);
      ReminderFile dates(joined, cut_off_.size() + 1);
      outcome = Write_Lines(dates, listed_, page_);
      if (outcome.ending == ReminderFile::Ending::kCutOff) {
        cut_off.assign(std::string_view(cut_off_).substr(cut_off_.size() - outcome.unread));
      }
    }
    listed_any_ = listed_any_ || outcome.listed_any;
    read_failed_ = chunk.last && outcome.read_failed;
    if (chunk.last || outcome.ending == ReminderFile::Ending::kIncompleteRecord) stopped_ = true;
    cut_off_ = outcome.ending == ReminderFile::Ending::kCutOff ? std::move(cut_off) : std::string();
  }

  // A record that runs on through chunk after chunk would be read again with each of them: rather
  // than that, this thread reads on through it and all the rest of the file alone.
  void Read_The_Rest_Here(const ChunkText& text) {
    FileFromOffset rest_of_file(file_, text_end_offset_);
    platform::TextInput rest_of_file_text(rest_of_file);
    ReadText rest({cut_off_, text.Text()}, text.last ? nullptr : &rest_of_file_text, text.failed);
    ReminderFile dates(rest);
    const Outcome outcome = Write_Lines(dates, listed_, page_);
    listed_any_ = listed_any_ || outcome.listed_any;
    read_failed_ = outcome.read_failed;
    stopped_ = true;
  }

  platform::ByteSource& file_;
  platform::TextOutput& page_;
  const ReadingPlan plan_;
  const Window window_;
  // For the chunks that this thread reads, and the records that it reads again.
  ListedDates listed_;
  RawBytes raw_;
  std::vector<std::unique_ptr<Chunk>> slots_;
  std::string cut_off_;  // the start of a record that the last chunk collected cut off
  bool stopped_ = false;
  bool listed_any_ = false;
  bool read_failed_ = false;
  std::uint64_t text_end_offset_ = 0;  // where the text of the chunks collected so far ends

  // Shared with the helpers.
  std::atomic<std::uint64_t> next_index_{0};                // of the next chunk to take
  std::atomic<std::uint64_t> collected_{0};                 // chunks collected so far
  std::atomic<std::uint64_t> last_index_{kNoLastChunkYet};  // of the last chunk, once one is read
  std::atomic<bool> quitting_{false};
  WakeUpCall chunk_filled_;  // for this thread
  WakeUpCall slot_freed_;    // for the helpers
  std::vector<std::thread> helpers_;
};

}  // namespace

ReadingPlan ReadingPlan::For_This_Machine() {
  // Past this many, a page of a million lines came out little faster, and each helper costs a
  // chunk's bytes and a slot or two of lines in memory.
  constexpr unsigned kMostHelpers = 6;
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  return {32 * 1024, std::min(processors - 1, kMostHelpers)};
}

EntryLinesWritten Write_Entry_Lines(platform::ByteSource& file, const Window& window,
                                    platform::TextOutput& page, const ReadingPlan& plan) {
  char probe;
  if (plan.helpers > 0 && file.Reads_At_Offsets() &&
      file.Read_At(plan.chunk_size, &probe, 1) == 1) {
    return ChunkedReading(file, window, page, plan).Run();
  }
  ListedDates listed(window);
  ReminderFile dates(file);
  const Outcome outcome = Write_Lines(dates, listed, page);
  return {outcome.listed_any, outcome.read_failed};
}

}  // namespace ostrevan::report
