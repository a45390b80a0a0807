/*
 * Holds the constant tables that describe the rows of the Properties sheet, and the lookups into
 * them. The tables are indexed by row and must stay in the same row order. Each lookup checks its
 * arguments first, so a row or record outside the tables gives 0 instead of a read past an array.
 */
#include "dialogs/button_pages/property_rows.h"

#include <array>
#include <utility>

#include "actions/buttons/button_data.h"

namespace trellion {

namespace {

// The count bounds the indexes that controlIdForRecord accepts. The largest, 14 at row 6, is also
// the inner width of kControlIds and must not exceed it.
constexpr std::array<int, property_row::Count> kRecordCounts = {8, 5, 5, 2, 8, 5, 14, 3, 2,
                                                                1, 4, 7, 4, 6, 1, 1,  2};
constexpr std::array<int, property_row::Count> kHelpTopics = {7,  8,  22, 20, 9,  10, 11, 12, 13,
                                                              14, 15, 16, 17, 18, 19, 21, 23};

// Per row, the control of each record in record order (0: none).
constexpr std::array<std::array<int, 14>, property_row::Count> kControlIds = {{
    {0, 0, 1066, 0, 1015, 1016, 1159, 1071},
    {1064, 1065, 1067, 1100},
    {1380, 1384, 1385, 1386, 1340},
    {1440, 1159},
    {1075, 1073, 1125, 1126, 1127, 0, 1159, 1437},
    {1078, 1266, 1252, 0, 1715},
    {0, 0, 0, 0, 0, 1330, 1322, 1323, 1133, 1310, 1313, 1315, 1317, 1319},
    {1266, 1129, 1159},
    {1130, 1266},
    {1145},
    {1203, 1213, 1214, 1153},
    {1305, 1160, 1159, 1161, 1266, 1252, 1253},
    {1281, 1266, 1294},
    {1253, 1254, 1307, 1257, 1258, 1266},
    {1159},
    {1380},
    {1561, 1261},
}};

// Button type to page row, for the types with a page of their own.
constexpr std::array<std::pair<std::int32_t, int>, 8> kButtonPages = {{
    {button_type::Hide, property_row::HideShow},
    {button_type::Show, property_row::HideShow},
    {button_type::Animate, property_row::Animate},
    {button_type::Move, property_row::Move},
    {button_type::Scroll, property_row::Scroll},
    {button_type::LinkToPage, property_row::Link},
    {button_type::LinkToAddress, property_row::Link},
    {button_type::Presentation, property_row::Presentation},
}};

bool inTable(int row) {
    return row >= 0 && row < property_row::Count;
}

}  // namespace

int propertyRowRecordCount(int row) {
    return inTable(row) ? kRecordCounts[static_cast<std::size_t>(row)] : 0;
}

int propertyRowHelpTopic(int row) {
    return inTable(row) ? kHelpTopics[static_cast<std::size_t>(row)] : 0;
}

int controlIdForRecord(int row, int index) {
    if (!inTable(row) || index < 0 || index >= propertyRowRecordCount(row))
        return 0;
    // Ids left out of a row's list are zero: row 1 has five records but lists four controls, so
    // index 4 passes the check and gives 0.
    return kControlIds[static_cast<std::size_t>(row)][static_cast<std::size_t>(index)];
}

int buttonPropertiesPage(const GObj* button) {
    const std::int32_t type = buttonData(button).buttonType;
    // Hide and Show share one row, and so do the two link types.
    for (const auto& [buttonType, row] : kButtonPages)
        if (buttonType == type)
            return row;
    return property_row::Label;
}

}  // namespace trellion
