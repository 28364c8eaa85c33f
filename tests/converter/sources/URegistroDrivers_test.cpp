// The chooser's list of drivers, as the program registers it.
#include "converter/sources/URegistroDrivers.h"

#include "converter/engine/UDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(RegistroDrivers, EveryDriverIsRegisteredOnceInTheChoosersOrder) {
    TDrivers drivers;
    URegistroDrivers::RegistraDrivers(drivers);
    // Display name and the name the driver's class gives itself.
    const std::vector<std::pair<std::string, std::string>> esperados = {
        {"Solution", "Solution"},
    };
    ASSERT_EQ(drivers.Count(), int(esperados.size()));
    for (int i = 0; i < drivers.Count(); ++i) {
        EXPECT_EQ(drivers.GetNome(i), esperados[size_t(i)].first);
        EXPECT_EQ(drivers.GetClasse(i)()->GetNome(), esperados[size_t(i)].second) << drivers.GetNome(i);
    }
}
