/*
 * Builds and edits the format chooser's list. BuildCatalogue merges the caption tables into a
 * category-by-row grid, then emits one header per table category, followed by its rows unless the
 * store marks that header collapsed. Expand and Collapse insert or erase the rows just after a
 * header and shift SelectedIndex with them. ChooseFormat and PickFormat take the current format
 * from a row. A row's code, category * 100 + row, locates its caption in the grid.
 */
#include "formats/Catalogue.h"

#include <algorithm>
#include <cctype>

#include "formats/CatalogueTables.h"
#include "formats/TextCase.h"

namespace zanto::formats {
namespace {

// Strips only blanks and tabs from both ends; a text made of nothing else gives an empty string.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}


}  // namespace

TFormatCatalogue::TFormatCatalogue(TFormatStore& store) : Store_(store) {}

// Out-of-range indexes return a reference to a static empty string, so the caller can still hold
// the reference; cells inside the grid that no table filled are empty too.
const std::string& TFormatCatalogue::FormatCaption(int category, int row) const {
  static const std::string empty;
  if (category < 0 || category >= kMaxIndex || row < 0 || row >= kMaxIndex) return empty;
  return FormatCaptions_[category][row];
}

// Does no range checks, so callers must pass a category and row inside the grid. Example: category
// 28, row 8 gives code 2808; rows stay below kMaxIndex (51), so a row never reaches the hundreds
// digit.
TCatalogueEntry TFormatCatalogue::MakeRow(int category, int row) const {
  TCatalogueEntry entry;
  entry.Text = FormatCaptions_[category][row];
  entry.Info.IsFormat = true;
  entry.Info.Code = category * 100 + row;
  return entry;
}

void TFormatCatalogue::BuildCatalogue() {
  for (auto& rows : FormatCaptions_) rows.fill(std::string());
  Entries_.clear();

  // Both tables number their categories from 0, so the WMV MP4 rows replace the video converter
  // rows of the same category and index. The caption table is merged first and every row is
  // then taken from it: a row's caption always names the format its code converts to, also for
  // headers that start expanded.
  // Today's formats come last, numbered after the video converter edition's categories.
  struct TTable {
    std::span<const TCategoryDef> Categories;
    int First;  // the number of the table's first category
  };
  const TTable tables[] = {{VideoConverterCatalogue(), 0},
                           {WmvMp4Catalogue(), 0},
                           {ModernCatalogue(), kModernCategory}};
  // Later tables overwrite earlier cells: category 0 keeps iPod rows 1 to 8, but row 0 becomes the
  // WMV MP4 table's single row of that category.
  for (const auto& table : tables)
    for (size_t i = 0; i < table.Categories.size(); ++i)
      for (size_t row = 0; row < table.Categories[i].Rows.size(); ++row)
        FormatCaptions_[table.First + i][row] = std::string(table.Categories[i].Rows[row]);

  // Categories 0 to 3 get a header from each of the first two tables, and both headers list the
  // same merged rows.
  for (const auto& table : tables) {
    for (size_t i = 0; i < table.Categories.size(); ++i) {
      const int category = table.First + static_cast<int>(i);
      TCatalogueEntry header;
      header.Text = std::string(table.Categories[i].Caption);
      header.Info.IsCategory = true;
      header.Info.Caption = header.Text;
      header.Info.Code = category;
      header.Info.Collapsed = Store_.IsCollapsed(header.Info.Code);
      Entries_.push_back(header);
      // A collapsed header gets no rows here; Expand inserts them later.
      if (header.Info.Collapsed) continue;
      for (int row = 0; row < kMaxIndex; ++row)
        if (!FormatCaptions_[category][row].empty()) Entries_.push_back(MakeRow(category, row));
    }
  }

  FormatBoxText = Store_.CurrentFormatName(kDefaultFormatName);
  // Stays -1 when the stored name's row sits under a collapsed header or is not listed.
  SelectedIndex = FindEntry(FormatBoxText);
}

void TFormatCatalogue::LoadCurrentFormat() {
  CurrentFormatName = Store_.CurrentFormatName("iPod Video MPEG-4");
  CurrentFormatCode = std::to_string(Store_.CurrentFormatCode(1));
}

void TFormatCatalogue::SaveCollapseState() const {
  // Headers 0 to 3 occur twice, so each of those codes is written twice, with the WMV MP4 header's
  // state written last.
  for (const auto& entry : Entries_)
    if (entry.Info.IsCategory) Store_.SetCollapsed(entry.Info.Code, entry.Info.Collapsed);
}

void TFormatCatalogue::Expand(int position) {
  if (position < 0 || position >= static_cast<int>(Entries_.size())) return;
  auto& info = Entries_[position].Info;
  if (!info.IsCategory || !info.Collapsed) return;
  info.Collapsed = false;
  const int category = info.Code;
  if (category < 0 || category >= kMaxIndex) return;
  std::vector<TCatalogueEntry> rows;
  for (int row = 0; row < kMaxIndex - 1; ++row)
    if (!FormatCaptions_[category][row].empty()) rows.push_back(MakeRow(category, row));
  // Rows go right after the header, in row order. Example: a header at 3 with 5 rows puts them at
  // 4 to 8, and a selection at 7 moves to 12.
  Entries_.insert(Entries_.begin() + position + 1, rows.begin(), rows.end());
  if (SelectedIndex > position) SelectedIndex += static_cast<int>(rows.size());
}

void TFormatCatalogue::Collapse(int position) {
  if (position < 0 || position >= static_cast<int>(Entries_.size())) return;
  auto& info = Entries_[position].Info;
  if (!info.IsCategory || info.Collapsed) return;
  info.Collapsed = true;
  auto first = Entries_.begin() + position + 1;
  // A header's rows end at the next header, or at the end of the list for the last category.
  auto last = std::find_if(first, Entries_.end(),
                           [](const TCatalogueEntry& e) { return e.Info.IsCategory; });
  const int removed = static_cast<int>(last - first);
  Entries_.erase(first, last);
  // Example: a header at 3 with rows 4 to 8 removes 5; a selection at 10 moves to 5, one at 6
  // becomes -1, and one on the header itself stays.
  if (SelectedIndex > position + removed) SelectedIndex -= removed;
  else if (SelectedIndex > position) SelectedIndex = -1;
}

void TFormatCatalogue::Toggle(int position) {
  if (position < 0 || position >= static_cast<int>(Entries_.size())) return;
  // Rows always have Collapsed false, so a row goes to Collapse, which ignores it.
  if (Entries_[position].Info.Collapsed) Expand(position);
  else Collapse(position);
}

bool TFormatCatalogue::ChooseFormat(int position) {
  if (position < 0 || position >= static_cast<int>(Entries_.size())) return false;
  const auto& entry = Entries_[position];
  if (!entry.Info.IsFormat) return false;
  // Stored first: a failed write leaves the window on its previous format.
  Store_.SetCurrentFormat(entry.Info.Code, entry.Text);
  return PickFormat(position);
}

bool TFormatCatalogue::PickFormat(int position) {
  if (position < 0 || position >= static_cast<int>(Entries_.size())) return false;
  const auto& entry = Entries_[position];
  if (!entry.Info.IsFormat) return false;
  CurrentFormatName = entry.Text;
  CurrentFormatCode = std::to_string(entry.Info.Code);
  FormatBoxText = entry.Text;
  SelectedIndex = position;
  return true;
}

int TFormatCatalogue::FindEntry(const std::string& text) const {
  // Only the searched text is trimmed. The first match wins, and headers are searched too, so a
  // header caption can match before any row does.
  const std::string wanted = Trim(text);
  for (size_t i = 0; i < Entries_.size(); ++i)
    if (SameText(Entries_[i].Text, wanted)) return static_cast<int>(i);
  return -1;
}

int TFormatCatalogue::IconIndex(int position) const {
  if (position < 0 || position >= static_cast<int>(Entries_.size())) return -1;
  const auto& info = Entries_[position].Info;
  if (!info.IsCategory) return -1;
  if (info.Code == kModernCategory) return kModernIconIndex;
  return info.Code >= 0 && info.Code <= 3 ? info.Code : -1;
}

}  // namespace zanto::formats
