/*
 * Moves queued texts from memory to rows of the outbox table and back out in order. Add only
 * gathers texts; Commit writes them in one transaction, and Oldest commits first so that its
 * answer includes them. Items stay queued until the caller passes their seq to Remove or SetAside.
 * The connection opens on first use, and a null db_ afterwards means the session runs from
 * memory_. That switch happens at most once and is not undone.
 */
#include "platform/storage/outbox.h"

#include <algorithm>
#include <utility>

#include "platform/log.h"
#include "platform/storage/store.h"

namespace tessera {
namespace {

using storage_detail::Statement;

// Items kept in memory number from here, far above any row of the file, so the two never meet.
constexpr int64_t kMemorySeqBase = int64_t{1} << 62;

bool InMemory(int64_t seq) { return seq >= kMemorySeqBase; }

}  // namespace

Outbox::Outbox(std::string queue) : queue_(std::move(queue)), nextMemorySeq_(kMemorySeqBase) {}

Outbox::~Outbox() {
    // Texts added since the last Commit would be lost with the object, so they are written before
    // the connection closes.
    Commit();
    storage_detail::CloseConnection(db_);
}

// opened_ is set before the outcome is known, so a failed open is not tried again on every call.
void Outbox::Open() {
    if (opened_) return;
    opened_ = true;
    if (Storage::Status() != OpenStatus::Healthy || Storage::DatabasePath().empty()) {
        FallBackToMemory("the store cannot be written now");
        return;
    }
    db_ = storage_detail::OpenConnection(Storage::DatabasePath());
    if (!db_) {
        FallBackToMemory("the store cannot be opened");
        return;
    }
    Statement st(db_, "SELECT COUNT(*) FROM outbox WHERE queue = ?1 AND refused IS NULL", "Outbox: count");
    if (st.BindText(1, queue_) && st.Step()) stored_ = static_cast<size_t>(st.ColumnInt(0));
}

// Clearing db_ while opened_ stays true is what sends later calls to memory_. Uncommitted texts
// move over in order: two of them get the seqs 2^62 and 2^62 + 1.
void Outbox::FallBackToMemory(const char* why) {
    TLOG_ERROR("Outbox \"" << queue_ << "\": " << why << "; what waits is kept in memory for this session");
    storage_detail::CloseConnection(db_);
    db_ = nullptr;
    stored_ = 0;  // still in the file for a later session, out of reach of this one
    for (std::string& text : added_) memory_.push_back({nextMemorySeq_++, std::move(text)});
    added_.clear();
}

void Outbox::Add(std::string payload) {
    Open();
    if (!db_) {
        memory_.push_back({nextMemorySeq_++, std::move(payload)});
        return;
    }
    added_.push_back(std::move(payload));
}

bool Outbox::Commit() {
    Open();
    // With nothing to write, the answer tells whether the queue is durable: false only when items
    // sit in memory_ without a connection.
    if (added_.empty()) return db_ != nullptr || memory_.empty();
    if (!db_) return false;
    const bool ok = storage_detail::InTransaction(db_, "Outbox", [&] {
        for (const std::string& text : added_) {
            Statement one(db_, "INSERT INTO outbox(queue, payload) VALUES(?1, ?2)", "Outbox: add");
            if (!one.BindText(1, queue_) || !one.BindText(2, text) || !one.Run()) return false;
        }
        return true;
    });
    if (!ok) {
        FallBackToMemory("a write failed");
        return false;
    }
    // added_ is emptied only after the transaction succeeded; until then FallBackToMemory needs it
    // to rescue the texts.
    stored_ += added_.size();
    added_.clear();
    return true;
}

std::vector<Outbox::Item> Outbox::Oldest(size_t limit) {
    Commit();
    std::vector<Item> out;
    // An empty queue is answered from the count, without a query.
    if (db_ && stored_ > 0 && limit > 0) {
        Statement st(db_, "SELECT seq, payload FROM outbox WHERE queue = ?1 AND refused IS NULL ORDER BY seq LIMIT ?2",
                     "Outbox: read");
        if (st.BindText(1, queue_) && st.BindInt(2, static_cast<int64_t>(limit))) {
            while (st.Step()) out.push_back({st.ColumnInt(0), st.ColumnText(1)});
        }
    }
    // Items are copied, not taken: asking again before Remove or SetAside returns the same ones.
    for (size_t i = 0; i < memory_.size() && out.size() < limit; ++i) out.push_back(memory_[i]);
    return out;
}

void Outbox::Remove(const std::vector<int64_t>& seqs) {
    std::vector<int64_t> stored;
    for (int64_t seq : seqs) {
        if (InMemory(seq)) {
            memory_.erase(std::remove_if(memory_.begin(), memory_.end(), [seq](const Item& i) { return i.seq == seq; }),
                          memory_.end());
        } else {
            stored.push_back(seq);
        }
    }
    // Row seqs handed out before a fall back end here: without a connection their rows stay in the
    // file.
    if (stored.empty() || !db_) return;
    const bool ok = storage_detail::InTransaction(db_, "Outbox", [&] {
        for (int64_t seq : stored) {
            Statement del(db_, "DELETE FROM outbox WHERE seq = ?1 AND queue = ?2", "Outbox: remove");
            if (!del.BindInt(1, seq) || !del.BindText(2, queue_) || !del.Run()) return false;
        }
        return true;
    });
    // Rows that stay would be delivered again; the receiver knows them by their own ids.
    if (!ok) {
        FallBackToMemory("a delivered item could not be removed");
        return;
    }
    // Capped because stored_ is unsigned: 2 minus 3 would wrap to a huge count instead of stopping
    // at 0.
    stored_ -= std::min(stored_, stored.size());
}

// A row is kept but gets a reason in refused, which takes it out of the queries in Open and
// Oldest. An item in memory has no row to mark, so it is erased and counted for the log.
void Outbox::SetAside(const std::vector<int64_t>& seqs, const std::string& why) {
    std::vector<int64_t> stored;
    size_t dropped = 0;
    for (int64_t seq : seqs) {
        if (InMemory(seq)) {
            const size_t before = memory_.size();
            memory_.erase(std::remove_if(memory_.begin(), memory_.end(), [seq](const Item& i) { return i.seq == seq; }),
                          memory_.end());
            dropped += before - memory_.size();
        } else {
            stored.push_back(seq);
        }
    }
    if (dropped) TLOG_ERROR("Outbox \"" << queue_ << "\": " << dropped << " refused item(s) held in memory are dropped");
    if (stored.empty() || !db_) return;
    const bool ok = storage_detail::InTransaction(db_, "Outbox", [&] {
        for (int64_t seq : stored) {
            Statement mark(db_, "UPDATE outbox SET refused = ?3 WHERE seq = ?1 AND queue = ?2", "Outbox: set aside");
            if (!mark.BindInt(1, seq) || !mark.BindText(2, queue_) || !mark.BindText(3, why.empty() ? "refused" : why) ||
                !mark.Run())
                return false;
        }
        return true;
    });
    if (!ok) {
        FallBackToMemory("a refused item could not be set aside");
        return;
    }
    stored_ -= std::min(stored_, stored.size());
}

size_t Outbox::Waiting() {
    Open();
    // Each waiting text sits in just one of the three. With 3 rows on file and 2 texts added this
    // gives 5; if their write fails, stored_ drops to 0 and it gives 2.
    return stored_ + added_.size() + memory_.size();
}

}  // namespace tessera
