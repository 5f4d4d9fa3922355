/*
 * Keeps laid-out texts with their line textures in a bounded list, most recently used first, and
 * remembers which texture id each file path got. Get finds or lays out a text and moves it to the
 * front; EnsureTextures later renders its lines, so texts that are only measured cost no textures.
 * The index keys view the text stored in the list entries, so an entry must leave the index before
 * it is destroyed.
 */
#include "platform/gfx/texture_cache.h"

#include <SDL.h>

#include <functional>

#include "platform/log.h"

namespace tessera {

size_t TextCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string_view>{}(k.text);
    h ^= static_cast<size_t>(k.size) * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= static_cast<size_t>(k.wrap) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    return h ^ (k.bold ? 0x5bd1e995u : 0u);
}

// A capacity of at least 1 keeps the entry Get has just added from being evicted. The extra place
// is there because Get inserts first and evicts afterwards.
TextCache::TextCache(size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {
    index_.reserve(capacity_ + 1);
}

TextCache::~TextCache() { Clear(); }

void TextCache::Release(TextEntry& entry) {
    for (auto& line : entry.lineTextures) {
        if (line.texture) {
            SDL_DestroyTexture(line.texture);
            --textureCount_;
        }
    }
    entry.lineTextures.clear();
    entry.rendered = false;
}

void TextCache::Clear() {
    for (auto& entry : entries_) Release(entry);
    index_.clear();
    entries_.clear();
}

void TextCache::SetCapacity(size_t capacity) {
    capacity_ = capacity < 1 ? 1 : capacity;
    EvictOverflow();
}

void TextCache::EvictOverflow() {
    while (entries_.size() > capacity_) {
        TextEntry& last = entries_.back();
        // Must come before pop_back: the lookup reads the entry's own text.
        index_.erase(Key{last.text, last.size, last.bold, last.wrap});
        Release(last);
        entries_.pop_back();
    }
}

// The returned pointer holds until the entry is evicted or cleared, which a later Get may do. A
// failed layout gives nullptr and is not cached.
TextEntry* TextCache::Get(FontLibrary& fonts, std::string_view text, int size, bool bold, int wrap) {
    auto it = index_.find(Key{text, size, bold, wrap});
    if (it != index_.end()) {
        // Splicing relinks the node without moving it, so the stored iterator and the key's view
        // stay valid.
        if (it->second != entries_.begin()) entries_.splice(entries_.begin(), entries_, it->second);
        return &*it->second;
    }
    TextLayout layout;
    if (!fonts.Layout(text, size, bold, wrap, layout)) return nullptr;
    entries_.emplace_front();
    TextEntry& entry = entries_.front();
    entry.text.assign(text.data(), text.size());
    entry.size = size;
    entry.bold = bold;
    entry.wrap = wrap;
    entry.layout = std::move(layout);
    // The key views the entry's copy, because the caller's characters may be gone after the call.
    index_.emplace(Key{entry.text, size, bold, wrap}, entries_.begin());
    EvictOverflow();
    return &entry;
}

void TextCache::EnsureTextures(TextEntry& entry, FontLibrary& fonts, SDL_Renderer* renderer) {
    if (entry.rendered) return;
    // Set before rendering, so lines that fail are not retried each frame.
    entry.rendered = true;
    entry.lineTextures.assign(entry.layout.lines.size(), TextLineTexture{});
    for (size_t i = 0; i < entry.layout.lines.size(); ++i) {
        const TextLine& line = entry.layout.lines[i];
        SDL_Surface* surface =
            fonts.RenderLine(std::string_view(entry.text).substr(line.start, line.length), entry.size, entry.bold);
        if (!surface) continue;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            entry.lineTextures[i] = {texture, surface->w, surface->h};
            ++textureCount_;
        } else {
            TLOG_DEBUG("Text: cannot make a texture: " << SDL_GetError());
        }
        SDL_FreeSurface(surface);
    }
}

bool TexturePathCache::Find(const std::string& path, TextureId& id) const {
    auto it = byPath_.find(path);
    if (it == byPath_.end()) return false;
    id = it->second;
    return true;
}

void TexturePathCache::Remember(const std::string& path, TextureId id) { byPath_[path] = id; }

// Scans the whole map, as several paths may hold the id. Id 0 marks failed loads, which stay
// remembered.
void TexturePathCache::Forget(TextureId id) {
    if (id == 0) return;
    for (auto it = byPath_.begin(); it != byPath_.end();) {
        if (it->second == id) it = byPath_.erase(it);
        else ++it;
    }
}

}  // namespace tessera
