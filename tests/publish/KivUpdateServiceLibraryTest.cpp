// The update-service library's calls as the program hands them to the agent client.
#include <gtest/gtest.h>

#include "publish/KivUpdateServiceLibrary.h"
#include "service/pravik.h"

// Runs one whole session through the table of library calls twice: open a manager, set the server
// address, check for an update, read the error dump, close the manager and end the library. The
// table is fetched once, before the loop, so the second round proves that the same table still
// works after the library was ended.
TEST(UpdateServiceLibrary, CallsReachTheLibraryAndAnEndedLibraryStartsAgain)
{
    const KivUpdateService service = KivUpdateServiceLibrary();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pravik_Manager* manager = nullptr;
        ASSERT_EQ(service.managerInit(&manager), PRAVIK_OK);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(service.setLmsUrl(&manager, "http://127.0.0.1:9/"), PRAVIK_OK);
        char* version = nullptr;
        char* url = nullptr;
        char* size = nullptr;
        // The plain http address was accepted by setLmsUrl; the refusal comes only from the check
        // itself.
        EXPECT_EQ(service.checkUpdate(&manager, "id", "T-KTM", "0000", &version, &url, &size), PRAVIK_E_NOT_HTTPS);
        char* dump = service.errorStackDump();
        ASSERT_NE(dump, nullptr);
        EXPECT_NE(std::string(dump).find("https"), std::string::npos) << dump;
        // The dump goes back through the library's own free, after its last use as text.
        service.free(dump, __FILE__, __LINE__);
        service.managerClean(&manager);
        EXPECT_EQ(manager, nullptr);
        EXPECT_EQ(service.setCaFile(nullptr), PRAVIK_OK);
        KivEndUpdateServiceLibrary();
    }
    KivEndUpdateServiceLibrary(); // once more does nothing
}
