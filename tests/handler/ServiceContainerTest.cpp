// The one door to the IDE's services: fetched on first use, kept until the
// container goes, and asked for again while the IDE does not offer them.
#include <gtest/gtest.h>

#include "SyntheticIDE.h"
#include "uPackageVelmoran.ApiHelper.h"

namespace {

int RefCountOf(IInterface* AObject) {
  return dynamic_cast<TInterfacedObject*>(AObject)->GetRefCount();
}

}  // namespace

TEST(TServiceContainerTest, AbsentServiceIsAskedForAgainOnTheNextCall) {
  ASSERT_FALSE(BorlandIDEServices);
  DelphiInterface<IServiceContainer> Container = CreateServiceContainer();
  EXPECT_FALSE(Container->GetOTAPackageServices());
  EXPECT_FALSE(Container->GetOTAModuleServices());

  TSyntheticIDE IDE;
  EXPECT_TRUE(Container->GetOTAPackageServices());
  EXPECT_TRUE(Container->GetOTAModuleServices());
  // What this IDE does not offer stays empty, without an error.
  EXPECT_FALSE(Container->GetOTAServices());
  EXPECT_FALSE(Container->GetNTAServices());
  EXPECT_FALSE(Container->GetOTAAboutBoxServices());
}

TEST(TServiceContainerTest, ServiceIsKeptUntilTheContainerGoes) {
  auto First = std::make_unique<TSyntheticIDE>();
  IInterface* Provider = BorlandIDEServices.get();
  const int Before = RefCountOf(Provider);
  DelphiInterface<IServiceContainer> Container = CreateServiceContainer();
  IOTAPackageServices* Fetched = Container->GetOTAPackageServices().get();
  ASSERT_NE(Fetched, nullptr);
  EXPECT_EQ(RefCountOf(Provider), Before + 1);

  // A provider published later does not replace what was fetched.
  First.reset();
  TSyntheticIDE Second;
  EXPECT_EQ(Container->GetOTAPackageServices().get(), Fetched);
  EXPECT_NE(Container->GetOTAModuleServices().get(), nullptr);

  // The last reference to the first provider is the container's.
  EXPECT_EQ(RefCountOf(Provider), 1);
  Container.Release();
}
