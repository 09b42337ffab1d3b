/*
 * Turns one ad-revenue record into a journal line, with network and unit left out of the
 * parameters when their strings are empty.
 */
#include "ads/AttributionSdk.hpp"

#include "ads/EventJournal.hpp"

namespace carspa {

void JsonLinesAttribution::TrackAdRevenue(const AdRevenueRecord& r) {
    nlohmann::ordered_json p{{"revenue", r.revenue}, {"currency", r.currency}};
    if (!r.adRevenueNetwork.empty()) p["network"] = r.adRevenueNetwork;
    if (!r.adRevenueUnit.empty()) p["unit"] = r.adRevenueUnit;
    journal_.Write("attribution", "ad_revenue", r.source, std::move(p));
}

}  // namespace carspa
