// The per-user profile: named 32-bit values in sections under the company
// and application keys. Every failure is silent: reads give their default,
// writes give false.
#pragma once

#include <cstdint>
#include <string>

namespace numbrado {

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  // The stored 32 bits, or defaultValue. Callers read them signed or unsigned.
  // The empty section is the application key itself.
  virtual std::uint32_t GetInt(const std::string& section, const std::string& entry,
                               std::uint32_t defaultValue) = 0;
  // Stores the value's two's-complement bits; false when it could not.
  virtual bool WriteInt(const std::string& section, const std::string& entry,
                        std::int32_t value) = 0;

  // A batch: the writes from BeginBatch to the matching CommitBatch, in
  // their order. A store that keeps its values in one file stores them all
  // with one replace at the commit, so the profile holds all of them or
  // none; others store each one at once. Reads in between see them either
  // way. Within a batch WriteInt says whether the value was taken; the
  // commit says whether every value of the batch was stored. Batches nest:
  // only the outermost commit stores.
  virtual void BeginBatch() {}
  virtual bool CommitBatch() { return true; }

  // Begins a batch and commits it when it goes, for code that ignores the
  // outcome as every write of the program does.
  class Batch {
   public:
    explicit Batch(ProfileStore& store) : store_(store) { store_.BeginBatch(); }
    ~Batch() { store_.CommitBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    ProfileStore& store_;
  };
};

}  // namespace numbrado
