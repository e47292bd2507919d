// The location service's status over its sources: starts and stops, fixes, failures and compass
// headings turned by the content orientation; the fixed position of the environment setting; and
// the desktop service on a machine without a system bus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Platform/Shell/LocationService.h"
#include "Platform/Shell/LocationSources.h"
#include "Platform/Shell/PlatformQueries.h"

namespace
{
int g_LocationTestOrientation = 1;
int LocationTestOrientation() { return g_LocationTestOrientation; }

class LocationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetLocationService();
        SetLocationSource(&source);
        g_LocationTestOrientation = 1;
        SetLocationContentOrientationQuery(&LocationTestOrientation);
    }
    void TearDown() override
    {
        ResetLocationService();
        SetLocationSource(nullptr);
        SetLocationContentOrientationQuery(nullptr);
    }

    static ShellLocationFix Fix(double latitude, double longitude)
    {
        ShellLocationFix fix;
        fix.timestamp = 1.7e9;
        fix.latitude = latitude;
        fix.longitude = longitude;
        fix.altitude = 12.0;
        fix.horizontalAccuracy = 5.0;
        fix.verticalAccuracy = 3.0;
        return fix;
    }

    ScriptedLocationSource source;
};

TEST_F(LocationServiceTest, StartsConfigureTheSourceUntilTheFirstFixAndThenDoNothing)
{
    SetLocationDesiredAccuracy(10.0f);
    SetLocationDistanceFilter(2.0f);
    StartLocationService();
    SetLocationDesiredAccuracy(50.0f);
    StartLocationService();
    EXPECT_EQ(LocationServiceStatus(), kLocationServiceInitializing);
    EXPECT_EQ(source.starts, 2) << "both starts before the fix start the source again";
    EXPECT_EQ(source.lastAccuracy, 50.0f);
    EXPECT_EQ(source.lastDistanceFilter, 2.0f);

    source.DeliverFix(Fix(51.5, -0.12));
    EXPECT_EQ(LocationServiceStatus(), kLocationServiceRunning);
    EXPECT_EQ(GetLocationData().latitude, 51.5f);
    EXPECT_EQ(GetLocationData().verticalAccuracy, 3.0f);
    StartLocationService();
    EXPECT_EQ(source.starts, 2) << "a start while running does nothing";

    StopLocationService();
    EXPECT_EQ(LocationServiceStatus(), kLocationServiceStopped);
    EXPECT_FALSE(source.running);
    StopLocationService();
    EXPECT_EQ(source.stops, 1) << "a stopped service has nothing to stop";
}

TEST_F(LocationServiceTest, AStopBeforeTheFirstFixLeavesTheUpdatesRunning)
{
    StartLocationService();
    StopLocationService();
    EXPECT_EQ(LocationServiceStatus(), kLocationServiceInitializing);
    EXPECT_TRUE(source.running);
    EXPECT_TRUE(AreLocationUpdatesRunning());
    EXPECT_EQ(source.stops, 0);
    source.DeliverFix(Fix(1.0, 2.0));
    EXPECT_EQ(LocationServiceStatus(), kLocationServiceRunning) << "the first fix still arrives";
}

TEST_F(LocationServiceTest, AFailureFailsBothStatusesAndALaterStartInitialisesAgain)
{
    StartLocationService();
    source.DeliverFix(Fix(1.0, 2.0));
    ShellHeading heading;
    source.DeliverHeading(heading);
    EXPECT_EQ(LocationHeadingStatus(), kLocationServiceRunning);
    source.Fail("denied");
    EXPECT_EQ(LocationServiceStatus(), kLocationServiceFailed);
    EXPECT_EQ(LocationHeadingStatus(), kLocationServiceFailed);
    StopLocationService();
    EXPECT_EQ(LocationServiceStatus(), kLocationServiceFailed) << "a failed service is not stopped";
    StartLocationService();
    EXPECT_EQ(LocationServiceStatus(), kLocationServiceInitializing);
    EXPECT_EQ(source.starts, 2);
}

TEST_F(LocationServiceTest, HeadingsTurnWithTheContentOrientation)
{
    struct Case
    {
        int orientation;
        double magnetic, trueHeading;
        float expectedMagnetic, expectedTrue;
        float x, y;
    };
    // The raw vector (1, 2, 3) aligned as the motion sensors align theirs.
    const Case cases[] = {
        {1, 10.0, 10.0, 10.0f, 10.0f, 1.0f, 2.0f},   {2, 10.0, 10.0, 190.0f, 190.0f, -1.0f, -2.0f},
        {3, 10.0, 10.0, 100.0f, 100.0f, -2.0f, 1.0f}, {4, 10.0, 10.0, 280.0f, 280.0f, 2.0f, -1.0f},
        {3, 350.0, 300.0, 80.0f, 30.0f, -2.0f, 1.0f}, {5, 359.0, 0.0, 359.0f, 0.0f, 1.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        g_LocationTestOrientation = c.orientation;
        ShellHeading heading;
        heading.magneticHeading = c.magnetic;
        heading.trueHeading = c.trueHeading;
        heading.x = 1.0;
        heading.y = 2.0;
        heading.z = 3.0;
        heading.timestamp = 42.0;
        source.DeliverHeading(heading);
        const HeadingRecord stored = GetHeadingData();
        EXPECT_FLOAT_EQ(stored.magneticHeading, c.expectedMagnetic) << c.orientation << " " << c.magnetic;
        EXPECT_FLOAT_EQ(stored.trueHeading, c.expectedTrue) << c.orientation << " " << c.trueHeading;
        EXPECT_EQ(stored.rawX, c.x) << c.orientation;
        EXPECT_EQ(stored.rawY, c.y) << c.orientation;
        EXPECT_EQ(stored.rawZ, 3.0f);
        EXPECT_EQ(stored.timestamp, 42.0);
    }
    EXPECT_EQ(LocationHeadingStatus(), kLocationServiceRunning);
    EXPECT_FALSE(GetLocationServiceDelegate().ShouldDisplayHeadingCalibration());
}

TEST(LocationSetting, ReadsLatitudeLongitudeAndOptionallyAltitudeAndAccuracy)
{
    const std::optional<ShellLocationFix> two = ParseLocationSetting("51.5,-0.125");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->latitude, 51.5);
    EXPECT_EQ(two->longitude, -0.125);
    EXPECT_EQ(two->altitude, 0.0);
    EXPECT_EQ(two->horizontalAccuracy, 5.0);
    const std::optional<ShellLocationFix> four = ParseLocationSetting("-33.9,151.2,58,12.5");
    ASSERT_TRUE(four);
    EXPECT_EQ(four->altitude, 58.0);
    EXPECT_EQ(four->horizontalAccuracy, 12.5);
    EXPECT_EQ(four->verticalAccuracy, 12.5);
    for (const char* bad : {"", "51.5", "51.5,", ",1", "a,b", "91,0", "0,-181", "1,2,3,4,5", "1, 2", "1,2,3,0", "nan,1", "1,inf",
                            "1e999,2", "1,2x"})
        EXPECT_FALSE(ParseLocationSetting(bad)) << bad;
}

TEST(LocationSources, AFixedPositionArrivesOnThePumpAfterEachStart)
{
    ResetLocationService();
    FixedLocationSource fixed(*ParseLocationSetting("48.85,2.35,35,20"));
    SetLocationSource(&fixed);
    StartLocationService();
    EXPECT_EQ(LocationServiceStatus(), kLocationServiceInitializing) << "the fix comes with the next frame";
    PumpLocationService();
    EXPECT_EQ(LocationServiceStatus(), kLocationServiceRunning);
    EXPECT_FLOAT_EQ(GetLocationData().latitude, 48.85f);
    EXPECT_FLOAT_EQ(GetLocationData().longitude, 2.35f);
    EXPECT_EQ(GetLocationData().horizontalAccuracy, 20.0f);
    EXPECT_GT(GetLocationData().timestamp, 1.6e9) << "timestamped when it arrives";
    StopLocationService();
    StartLocationService();
    StopLocationService();
    PumpLocationService();
    EXPECT_EQ(LocationServiceStatus(), kLocationServiceRunning) << "a stop before the fix left the updates running";
    StopLocationService();
    PumpLocationService();
    EXPECT_EQ(LocationServiceStatus(), kLocationServiceStopped) << "nothing arrives after a stop";
    ResetLocationService();
    SetLocationSource(nullptr);
}

TEST(LocationSources, WithoutASystemBusTheDesktopServiceFailsAtOnce)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quarn-location-bus";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "plain") << "not a socket";
    const char* saved = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string savedText = saved != nullptr ? saved : "";
    ResetLocationService();
    GeoClueLocationSource desktop;
    SetLocationSource(&desktop);
    for (const std::filesystem::path& path : {folder / "missing", folder / "plain"})
    {
        setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + path.string()).c_str(), 1);
        EXPECT_FALSE(GeoClueLocationSource::SystemBusPresent()) << path;
        StartLocationService();
        EXPECT_EQ(LocationServiceStatus(), kLocationServiceFailed) << "no waiting for a bus that is not there";
        EXPECT_EQ(LocationHeadingStatus(), kLocationServiceFailed);
        PumpLocationService();
        EXPECT_EQ(LocationServiceStatus(), kLocationServiceFailed);
        ResetLocationService();
    }
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "tcp:host=localhost,port=1", 1);
    EXPECT_TRUE(GeoClueLocationSource::SystemBusPresent()) << "other transports are left to the client to try";
    if (saved != nullptr)
        setenv("DBUS_SYSTEM_BUS_ADDRESS", savedText.c_str(), 1);
    else
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    SetLocationSource(nullptr);
    std::filesystem::remove_all(folder);
}
} // namespace
