#pragma once
// The attribution SDK: ad-revenue records (source, revenue and currency, network, unit) that
// are tracked one by one. The desktop build writes each to the journal; tests record them.
#include <string>
#include <string_view>
#include <vector>

namespace carspa {

class EventJournal;

struct AdRevenueRecord {
    std::string source;  ///< "applovin_max_sdk", "admob_sdk"
    double revenue = 0;
    std::string currency;
    std::string adRevenueNetwork;  ///< empty when not given
    std::string adRevenueUnit;     ///< empty when not given
    bool operator==(const AdRevenueRecord&) const = default;
};

class IAttributionSdk {
  public:
    virtual ~IAttributionSdk() = default;
    virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
};

class JsonLinesAttribution final : public IAttributionSdk {
  public:
    /// Not owned; must outlive this.
    explicit JsonLinesAttribution(EventJournal& journal) : journal_(journal) {}
    void TrackAdRevenue(const AdRevenueRecord& record) override;

  private:
    EventJournal& journal_;
};

class RecordingAttribution final : public IAttributionSdk {
  public:
    void TrackAdRevenue(const AdRevenueRecord& record) override { records.push_back(record); }
    std::vector<AdRevenueRecord> records;
};

}  // namespace carspa
