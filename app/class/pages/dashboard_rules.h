// The dashboard's rules that compute, apart from drawing: which pictures of a GetImageUrl
// list an area shows, which way a touch on a banner turns it, and the carousel's position.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velora::dashboard {

// One picture of an area: its file in the picture cache (the record's id + ".png") and the
// record's position in the list, counting from 1 (the news page picks its item by it).
struct AreaPicture {
    std::string file;
    int position = 0;
    bool operator==(const AreaPicture&) const = default;
};

// The pictures an area shows for a GetImageUrl reply, in list order. Nothing when the reply
// is not a list, when the list is empty, or when the picture of its last record is missing;
// otherwise every record whose picture exists. A record without a usable id has no picture.
std::vector<AreaPicture> areaPictures(const nlohmann::json& reply,
                                      const std::function<bool(const std::string& file)>& exists);

// How far right a touch must travel on a banner to go back one picture.
inline constexpr double kSwipeBackDistance = 50;

enum class Turn { Previous, Next };

// 50 units or more to the right goes back; anything else (a tap, a drag left) goes on.
Turn turnForTouch(double xStart, double xEnd);

// The visible picture of a carousel of `count` pictures, wrapping at both ends.
class CarouselPosition {
public:
    explicit CarouselPosition(int count) : count_(count) {}
    int count() const { return count_; }
    int index() const { return index_; }
    int next() { return index_ = count_ > 0 ? (index_ + 1) % count_ : 0; }
    int previous() { return index_ = count_ > 0 ? (index_ + count_ - 1) % count_ : 0; }
    int turn(Turn t) { return t == Turn::Previous ? previous() : next(); }

private:
    int count_ = 0;
    int index_ = 0;
};

}  // namespace velora::dashboard
