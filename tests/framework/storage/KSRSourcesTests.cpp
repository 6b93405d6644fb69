#include "framework/storage/KSRSources.h"

#include <gtest/gtest.h>

#include "foundation/FileManager.h"
#include "foundation/NotificationCenter.h"
#include "framework/StorageFixture.h"
#include "framework/device/KSPaths.h"
#include "framework/preferences/CorvanePersistentPreferences.h"
#include "framework/storage/KSRNotifications.h"
#include "framework/storage/KSRSource.h"
#include "framework/storage/KSRSourceAddress.h"
#include "support/MainLoop.h"

namespace corvane {
namespace {

using testing::StorageFixture;

TEST(KSRSourceAddress, NormalisesAndRefusesWhatIsNoRepositoryAddress) {
    EXPECT_EQ(KSRSourceAddress::normalised("repo.example.org"), "https://repo.example.org/");
    EXPECT_EQ(KSRSourceAddress::normalised("  HTTPS://Repo.Example.org/Apt "),
              "https://repo.example.org/Apt/");
    EXPECT_EQ(KSRSourceAddress::normalised("http://127.0.0.1:8080/repo/"),
              "http://127.0.0.1:8080/repo/");
    for (const char* refused : {"", "ftp://repo.example.org/", "file:///var/lib/dpkg/",
                                "javascript:alert(1)", "https://", "https://repo.example.org/?a=b",
                                "https://user:secret@repo.example.org/", "repo example.org"})
        EXPECT_FALSE(KSRSourceAddress::normalised(refused)) << refused;
}

class KSRSourcesTest : public StorageFixture {
  protected:
    void SetUp() override {
        StorageFixture::SetUp();
        observation_ = foundation::NotificationCenter::defaultCenter().addObserver(
            KSRSourceUpdatedNotification, [this](const foundation::Notification& notification) {
                EXPECT_TRUE(foundation::isMainThread());
                posted_.push_back(notification);
            });
    }

    std::string refusalOf(std::size_t index) const {
        return posted_.at(index).userInfo[KSRSources::kRefusalKey].stringValue();
    }
    std::size_t sourceCount() const { return realm().allObjects<KSRSource>().count(); }

    KSRSources sources;
    std::vector<foundation::Notification> posted_;
    foundation::ObservationToken observation_;
};

TEST_F(KSRSourcesTest, AddingNormalisesRefusesDuplicatesAndAsksForARefresh) {
    EXPECT_EQ(sources.addSourceWithLocation("Repo.Example.org/apt", false), std::nullopt);
    auto stored = realm().objectForPrimaryKey<KSRSource>("https://repo.example.org/apt/");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->iconURL, "https://repo.example.org/apt/CydiaIcon.png");
    EXPECT_EQ(engine_->refreshes(),
              std::vector<std::vector<std::string>>{{"https://repo.example.org/apt/"}});

    EXPECT_EQ(sources.addSourceWithLocation("https://repo.example.org/apt", false),
              KSRSources::kRefusalDuplicate);
    EXPECT_EQ(sources.addSourceWithLocation("http://REPO.example.org/apt/", true),
              KSRSources::kRefusalDuplicate);
    EXPECT_EQ(sources.addSourceWithLocation("gopher://repo.example.org/", false),
              KSRSources::kRefusalInvalidAddress);
    EXPECT_TRUE(posted_.empty()) << "the outcome arrives on a later turn of the main loop";
    testing_support::pumpUntil([&] { return posted_.size() == 3; });
    ASSERT_EQ(posted_.size(), 3u);
    EXPECT_EQ(posted_[0].object.stringValue(), "https://repo.example.org/apt/");
    EXPECT_EQ(refusalOf(0), KSRSources::kRefusalDuplicate);
    EXPECT_EQ(refusalOf(1), KSRSources::kRefusalDuplicate) << "the same repository over http";
    EXPECT_EQ(refusalOf(2), KSRSources::kRefusalInvalidAddress);
    EXPECT_EQ(posted_[2].object.stringValue(), "gopher://repo.example.org/");
    EXPECT_EQ(posted_[0].userInfo[KSRSources::kMessageKey].stringValue(),
              KSRSources::refusalMessage(KSRSources::kRefusalDuplicate));
    EXPECT_EQ(sourceCount(), 1u);
    EXPECT_EQ(engine_->refreshes().size(), 1u);
}

TEST_F(KSRSourcesTest, PlainHttpNeedsApproval) {
    EXPECT_EQ(sources.addSourceWithLocation("http://insecure.example.org", false),
              KSRSources::kRefusalNeedsHttpApproval);
    testing_support::pumpUntil([&] { return posted_.size() == 1; });
    EXPECT_EQ(refusalOf(0), KSRSources::kRefusalNeedsHttpApproval);
    EXPECT_EQ(sourceCount(), 0u);

    sources.addSourceWithLocation("http://insecure.example.org", true);
    EXPECT_TRUE(realm().objectForPrimaryKey<KSRSource>("http://insecure.example.org/"));
    EXPECT_EQ(engine_->refreshes().size(), 1u);
}

TEST_F(KSRSourcesTest, RefreshAllNeedsSetupAndNetwork) {
    sources.addMissingSources({"https://one.example.org/", "https://two.example.org/"});
    EXPECT_TRUE(engine_->refreshes().empty()) << "adding missing sources refreshes nothing";

    EXPECT_FALSE(sources.refreshAllSources()) << "first-run setup not done";
    CorvanePersistentPreferences::sharedInstance().setValue(true, "setupDone");
    reachability::Reachability::setStatus(reachability::NotReachable);
    EXPECT_FALSE(sources.refreshAllSources());
    reachability::Reachability::setStatus(reachability::ReachableViaWWAN);
    EXPECT_TRUE(sources.refreshAllSources());
    testing_support::pumpUntil([&] { return !engine_->refreshes().empty(); });
    auto asked = engine_->refreshes().at(0);
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked,
              (std::vector<std::string>{"https://one.example.org/", "https://two.example.org/"}));
}

TEST_F(KSRSourcesTest, RefreshDatesAndIcons) {
    EXPECT_FALSE(sources.oldestRefreshDate()) << "no source";
    sources.addMissingSources({"https://one.example.org/", "https://two.example.org/"});
    EXPECT_FALSE(sources.oldestRefreshDate()) << "never refreshed";
    auto database = realm();
    database.write([&] {
        for (auto [location, date] : {std::pair{"https://one.example.org/", 500.0},
                                      std::pair{"https://two.example.org/", 200.0}}) {
            auto source = database.objectForPrimaryKey<KSRSource>(location).value();
            source.lastRefreshDate = date;
            database.addOrUpdateObject(source);
        }
    });
    EXPECT_EQ(sources.oldestRefreshDate(), 200.0);

    EXPECT_FALSE(sources.iconForLocation("https://one.example.org/"));
    EXPECT_FALSE(sources.iconForLocation("https://unknown.example.org/"));
    const auto source = database.objectForPrimaryKey<KSRSource>("https://one.example.org/");
    ASSERT_TRUE(source);
    ASSERT_TRUE(foundation::FileManager::createDirectory(KSPaths::iconCacheDirectory()));
    auto image = uikit::Image::withColor(uikit::Color(1, 1, 0, 1), {2, 2});
    const auto png = image->pngData();
    ASSERT_TRUE(png);
    ASSERT_TRUE(foundation::FileManager::writeAtomically(source->iconPath(), *png).ok());
    auto icon = sources.iconForLocation("https://one.example.org/");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelWidth(), image->pixelWidth());
}

}  // namespace
}  // namespace corvane
