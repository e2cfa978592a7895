// Two installations of one account on the real service, as the player meets them: this one (B,
// driven through its screens with clicks and typed text) and another (A, whose game's requests
// are sent over HTTP). A takes the account over and plays on; B, the account's former
// installation, plays on offline, then takes the account back ("Authenticated!" -> "Yes", and
// "Retrieve Account" where it holds no password). Both copies went on since they last met:
// "Choose Progress" shows both and keeps the one clicked, the other is written to a file in the
// data folder, and the service holds the chosen one. One installation alone (offline progress,
// then a retrieve) is asked nothing. A second click after the choice changes nothing more; a
// choice whose service copy is gone says so and leads on. Screenshots of the choice are written
// for review.

#include "FlowSteps.h"
#include "e2e/Modes/RequiresBundle.h"

#include "Game/Accounts/AccountCopies.h"
#include "Game/Accounts/AccountReplies.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/KeychainEntryWrapper.h"
#include "Game/Accounts/LocalAccountSave.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Menus/DateTexts.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountCopyChoiceController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordSetupController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountIdentifiedPromptController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Host/Foundation/Paths.h"
#include "Host/Security/Keychain.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/Xml/XmlWriter.h"
#include "Platform/Email/EmailPrompter.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace quelm::test;

namespace account_copies {

std::string const kEmail = "tamsin@example.org";
std::string const kPassword = "reed-and-r1ver";
std::string const kOtherDevice = "5e6f7a8b-9c0d-4e1f-a2b3-c4d5e6f7a8b9";

PlayerAccount& localAccount() { return *AccountRepository::localAccountIfAny(); }

// Crystals and Mine games played, as the player plays them.
void play(ShellHarness& shell, int crystals, unsigned int mines)
{
    shell.onGameThread([&] {
        localAccount().getCharacter()->updateInventory(ResourceInventory(), crystals);
        localAccount().stats().mMining.mNumGamesStarted += mines;
        localAccount().stats().mMining.mTotalTimePlayed += 90.0 * mines;
    });
}

// "Retrieve Account" filled in as the player does: the e-mail where the form has it empty, the
// password, then "Submit".
void submitTheRetrieveForm(ShellHarness& shell, AccountEmailPasswordAuthController* retrieve)
{
    shell.frameForUnseen(1.0);
    EmailPasswordView* form = retrieve->form();
    if (form->emailField() && form->emailField()->text().empty())
        typeIntoField(shell, form->emailField(), kEmail);
    typeIntoField(shell, form->passwordField(), kPassword);
    tapButton(shell, "Submit");
}

class AccountCopiesTest : public FirstLaunchServiceTest
{
protected:
    // B: a new account made through the setup screen, played and uploaded (12 crystals, 6 Mine
    // games); the service then holds revision 2.
    void createPlayAndUpload(ShellHarness& shell)
    {
        useService();
        shell.launch();
        ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, "Tamsin", kEmail, kPassword));
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "no map";
        play(shell, 12, 6);
        shell.onGameThread([] { LocalAccountSave::save(); });
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] { return AccountRepository::Instance()->isRemoteAccountUptodateNow(); }, kReplyBound));
        mUploadedRevision = AccountRepository::Instance()->remoteRevision();
        EXPECT_GE(mUploadedRevision, 2) << "the upload's revision was not kept";
    }

    // A signs in with the e-mail and password (the account moves there), plays on and uploads
    // its copy based on the revision it downloaded: `crystals` and `mines` more than B's.
    void otherInstallationPlaysOn(int crystals, unsigned int mines)
    {
        std::string downloaded, uploaded;
        ASSERT_NO_FATAL_FAILURE(
            anotherInstallationPlaysOn(mPort, kOtherDevice, kEmail, kPassword, crystals, mines, downloaded, uploaded));
        ASSERT_EQ(downloaded, std::to_string(mUploadedRevision)) << "B's upload is what the service holds";
        EXPECT_EQ(uploaded, std::to_string(mUploadedRevision + 1));
    }

    // B plays on while the service does not answer (its copy stays based on revision 2).
    void playOffline(ShellHarness& shell, int crystals, unsigned int mines)
    {
        shell.terminate();
        mStoppedPort = mPort;
        mService->stop();
        shell.relaunch();
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "offline, no map";
        play(shell, crystals, mines);
        shell.onGameThread([] { LocalAccountSave::save(); });
        shell.frameForUnseen(1.0);
        shell.terminate();
        startService("127.0.0.1:" + std::to_string(mStoppedPort));
        useService();
    }

    // B launches with the service answering and takes the account back as its player does:
    // "Yes" on the recognised character, and the password where it asks for it, until the
    // choice (or the map) is up.
    void takeTheAccountBack(ShellHarness& shell)
    {
        relaunchToTheRecognisedCharacter(shell, "account-copies-prompt");
        tapButton(shell, "Yes");
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] {
                auto* retrieve = screenOf<AccountEmailPasswordAuthController>(shell);
                return (retrieve && retrieve->form()) || screenOf<AccountCopyChoiceController>(shell) ||
                       onTheMap(shell);
            },
            kReplyBound));
        if (auto* retrieve = screenOf<AccountEmailPasswordAuthController>(shell)) {
            submitTheRetrieveForm(shell, retrieve);
            ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
                [&] { return screenOf<AccountCopyChoiceController>(shell) || onTheMap(shell); }, kReplyBound));
        }
    }

    // The day A last played, as the choice shows it (the time on the line below).
    static std::string otherLastPlayed()
    {
        return DateTexts::localDateAndTime(1.7e9, DateTexts::Clock::TwentyFourHour).date;
    }

    // The choice is up with both copies' figures (each copy's column: level, crystals, games
    // played, last played); `button` is clicked.
    void choose(ShellHarness& shell, char const* shot, std::vector<std::string> const& figures, char const* button)
    {
        ASSERT_NE(screenOf<AccountCopyChoiceController>(shell), nullptr) << "no choice between the copies";
        shell.frameForUnseen(1.0);
        shell.screenshot(shot);
        ui::View* view = shell.app().getMainView();
        EXPECT_TRUE(showsText(view, AccountCopyChoiceController::kIntro));
        for (char const* heading :
             {AccountCopyChoiceController::kLocalHeading, AccountCopyChoiceController::kServiceHeading, "Last played"})
            EXPECT_TRUE(showsText(view, heading)) << heading;
        for (std::string const& figure : figures)
            EXPECT_TRUE(showsText(view, figure)) << figure;
        tapButton(shell, button);
    }

    // After the choice: the e-mail and password once more where the flow asks, then the map.
    void onToTheMap(ShellHarness& shell)
    {
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] {
                auto* setup = screenOf<AccountEmailPasswordSetupController>(shell);
                return (setup && setup->form()) || onTheMap(shell);
            },
            kReplyBound));
        if (auto* setup = screenOf<AccountEmailPasswordSetupController>(shell)) {
            shell.frameForUnseen(1.0);
            typeIntoField(shell, setup->form()->passwordField(), kPassword);
            typeIntoField(shell, setup->form()->passwordConfField(), kPassword);
            tapButton(shell, "Submit");
        }
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "no map";
    }

    // The copy the service holds now, as this installation downloads it with its device token
    // (a download with the e-mail and password would hand it a new one).
    onPointer<PlayerAccount> serviceCopy(std::string& revision)
    {
        httplib::Client client("127.0.0.1", mPort);
        auto reply = client.Get(("/accounts/" + PlayerAccount::getDeviceIdentifier() + "/init_account.xml").c_str(),
                                httplib::Headers{{AccountRepository::kDeviceTokenHeader,
                                                  AccountRepository::Instance()->getLocalDeviceToken().str()}});
        if (!reply || reply->status != 200)
            return {};
        revision = reply->get_header_value("X-Quelm-Account-Revision");
        std::span<uint8_t const> bytes(reinterpret_cast<uint8_t const*>(reply->body.data()), reply->body.size());
        return AccountReplies::parseAccount(bytes);
    }

    // The file is in the account file's form: read as the account file is.
    static onPointer<PlayerAccount> readBackup(std::filesystem::path const& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        onPointer<BinaryMemorySource> source(
            new BinaryMemorySource(bytes.data(), static_cast<unsigned int>(bytes.size())));
        onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, false));
        bool hasLocalAccount = false;
        reader->io("hasLocalAccount", hasLocalAccount);
        if (!hasLocalAccount)
            return {};
        ISerializer::Scope scope(reader.get(), "localPlayer");
        return onPointer<PlayerAccount>(new PlayerAccount(reader.get()));
    }

    // B's upload is refused, the service holding another copy with 7 crystals more (uploaded
    // without a revision, as a game from before revisions sends it); B plays on (2 crystals, 1
    // Mine game) and launches again: "Choose Progress" is up.
    void launchToTheChoiceAfterARefusedUpload(ShellHarness& shell)
    {
        ASSERT_NO_FATAL_FAILURE(createPlayAndUpload(shell));
        std::string revision;
        onPointer<PlayerAccount> other = serviceCopy(revision);
        ASSERT_TRUE(other);
        other->getCharacter()->updateInventory(ResourceInventory(), 7);
        onPointer<XmlWriter> writer(new XmlWriter("account"));
        other->save(writer.get());
        {
            httplib::Client client("127.0.0.1", mPort);
            client.set_basic_auth(kEmail, kPassword);
            auto upload = client.Post(("/accounts/" + PlayerAccount::getDeviceIdentifier() + "/update_account").c_str(),
                                      "account_xml=" +
                                          EmailPrompter::convertToValidParameter(writer->buildAndGetDocument()).str(),
                                      "application/x-www-form-urlencoded");
            ASSERT_TRUE(upload);
            ASSERT_EQ(upload->status, 200);
        }
        play(shell, 2, 1);
        shell.onGameThread([] { LocalAccountSave::save(); });
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] { return AccountRepository::Instance()->hasServiceCopyToMeet(); }, kReplyBound))
            << "the refused upload was not noted";
        EXPECT_EQ(localAccount().getCharacter()->getNumCrystals(), 14u);

        shell.relaunch();
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] { return screenOf<AccountCopyChoiceController>(shell) != nullptr; }, kReplyBound))
            << "the launch did not meet the service's copy";
    }

    // Whether the pop-up that says a choice changed nothing is up.
    static bool saysNothingWasChanged(ShellHarness& shell)
    {
        return showsText(shell.app().getMainView(), AccountCopyChoiceController::kNotKept);
    }

    // X (another installation) sets the account up and plays a Mine game: revision 2, 15 crystals
    // and 1 game. Y (this one) is set up with another name and X's e-mail and password, and takes
    // the refusal's "Sign In": the map, with X's copy.
    void otherPlaysThenThisSignsIn(ShellHarness& shell)
    {
        std::string downloaded, uploaded;
        ASSERT_NO_FATAL_FAILURE(createAccountElsewhere(kOtherDevice, "Orrin", kEmail, kPassword));
        ASSERT_NO_FATAL_FAILURE(
            anotherInstallationPlaysOn(mPort, kOtherDevice, kEmail, kPassword, 15, 1, downloaded, uploaded));
        ASSERT_EQ(uploaded, "2");
        useService();
        shell.launch();
        ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, "Yarrow", kEmail, kPassword));
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] { return findButtonTitled(shell.app().getMainView(), "Sign In") != nullptr; }, kReplyBound))
            << "the refusal offers no sign-in";
        shell.frameForUnseen(0.5);
        tapButton(shell, "Sign In");
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "no map";
        EXPECT_EQ(localAccount().getCharacter()->getNumCrystals(), 15u);
    }

    // X takes the account back with its password and plays a second game: revision 3, 27 crystals
    // and 2 games, on the revision Y signed in to (Y sent nothing).
    void otherTakesItBackAndPlaysOn()
    {
        std::string downloaded, uploaded;
        ASSERT_NO_FATAL_FAILURE(
            anotherInstallationPlaysOn(mPort, kOtherDevice, kEmail, kPassword, 12, 1, downloaded, uploaded));
        ASSERT_EQ(downloaded, "2") << "Y sent an upload";
        ASSERT_EQ(uploaded, "3");
    }

    // Y holds X's games, and so does the service, at X's revision; nothing was kept aside.
    void expectTheOtherComputersGames(ShellHarness& shell)
    {
        EXPECT_EQ(localAccount().getCharacter()->getNumCrystals(), 27u);
        EXPECT_EQ(localAccount().stats().mMining.mNumGamesStarted, 2u);
        EXPECT_FALSE(AccountRepository::Instance()->hasServiceCopyToMeet());
        std::string revision;
        onPointer<PlayerAccount> held = serviceCopy(revision);
        ASSERT_TRUE(held);
        EXPECT_EQ(held->getCharacter()->getNumCrystals(), 27u) << "the service was rolled back";
        EXPECT_EQ(held->stats().mMining.mNumGamesStarted, 2u);
        EXPECT_EQ(revision, "3");
        EXPECT_TRUE(keptCopies(shell).empty());
    }

    int mStoppedPort = 0;
    // The revision of B's last upload before it went offline.
    int64_t mUploadedRevision = 0;
};

// Two computers, one account. X plays a Mine game (revision 2: 15 crystals, 1 game). Y, set up with
// X's e-mail and password, signs in ("Sign In"), looks at the world map (a tip shows) and quits,
// sending nothing. X takes the account back and plays a second game (revision 3: 27 crystals, 2
// games). Y takes it back in turn: it only looked, so it takes X's copy without a choice, and the
// service keeps X's games.
TEST_F(AccountCopiesTest, AComputerThatOnlyLookedTakesTheOtherComputersGamesWithoutAChoice)
{
    TutorialsOn const tutorials;
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(otherPlaysThenThisSignsIn(shell));
    if (QUELM_HAS_BUNDLE) {
        EXPECT_TRUE(shell.frameUntilUnseen([&] { return shell.app().isDisplayingAnOverlay(); }, 5.0))
            << "no tip over the map";
    }
    shell.frameForUnseen(1.0);
    shell.screenshot("only-looked-tip-over-the-map");
    EXPECT_GE(localAccount().stats().mWorldMapLaunches, 1u) << "the map was not counted as looked at";
    shell.terminate();
    ASSERT_NO_FATAL_FAILURE(otherTakesItBackAndPlaysOn());

    // "Authenticated!" -> "Yes" -> the password (where the flow asks for it), up to the map.
    bool asked = false;
    auto const choiceOr = [&](auto&& reached) {
        return shell.frameUntilAnsweredUnseen(
            [&] {
                asked |= screenOf<AccountCopyChoiceController>(shell) != nullptr;
                return asked || reached();
            },
            kReplyBound);
    };
    ASSERT_NO_FATAL_FAILURE(relaunchToTheRecognisedCharacter(shell, "only-looked-prompt"));
    tapButton(shell, "Yes");
    ASSERT_TRUE(choiceOr([&] {
        auto* retrieve = screenOf<AccountEmailPasswordAuthController>(shell);
        auto* setup = screenOf<AccountEmailPasswordSetupController>(shell);
        return (retrieve && retrieve->form()) || (setup && setup->form()) || onTheMap(shell);
    }));
    if (auto* retrieve = screenOf<AccountEmailPasswordAuthController>(shell); retrieve && !asked) {
        submitTheRetrieveForm(shell, retrieve);
        ASSERT_TRUE(choiceOr([&] {
            auto* setup = screenOf<AccountEmailPasswordSetupController>(shell);
            return (setup && setup->form()) || onTheMap(shell);
        }));
    }
    ASSERT_FALSE(asked) << "a computer that only looked was asked to choose";
    ASSERT_NO_FATAL_FAILURE(onToTheMap(shell));
    shell.frameForUnseen(2.0);
    asked |= screenOf<AccountCopyChoiceController>(shell) != nullptr;
    shell.screenshot("only-looked-took-the-other-computers-games");
    EXPECT_FALSE(asked) << "a computer that only looked was asked to choose";
    expectTheOtherComputersGames(shell);
}

// The same taken back from Profile: Y, still running after it signed in and looked, opens Profile
// once X has taken the account back and played; the password asked over the game takes the account
// back to Y with X's games, and no choice.
TEST_F(AccountCopiesTest, AComputerThatOnlyLookedTakesTheOtherComputersGamesFromProfile)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(otherPlaysThenThisSignsIn(shell));
    shell.frameForUnseen(1.0);
    ASSERT_NO_FATAL_FAILURE(otherTakesItBackAndPlaysOn());

    ProfileMenu* profile = nullptr;
    ASSERT_NO_FATAL_FAILURE(openProfile(shell, profile));
    AccountEmailPasswordAuthController* prompt = nullptr;
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            prompt = screenOf<AccountEmailPasswordAuthController>(shell);
            return prompt && prompt->form();
        },
        kReplyBound))
        << "the password was not asked for";
    submitTheRetrieveForm(shell, prompt);
    bool asked = false;
    EXPECT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            asked |= screenOf<AccountCopyChoiceController>(shell) != nullptr;
            return asked || (screenOf<AccountEmailPasswordAuthController>(shell) == nullptr &&
                             localAccount().getCharacter()->getNumCrystals() == 27u);
        },
        kReplyBound))
        << "the account was not taken back";
    shell.frameForUnseen(2.0);
    asked |= screenOf<AccountCopyChoiceController>(shell) != nullptr;
    shell.screenshot("only-looked-took-the-other-computers-games-from-profile");
    EXPECT_FALSE(asked) << "a computer that only looked was asked to choose";
    expectTheOtherComputersGames(shell);
}

// A went further in crystals (19 against B's 14); B played more Mine games (8 against 7). The
// player keeps A's copy: B plays on with it, and B's own is in the data folder.
TEST_F(AccountCopiesTest, AnotherInstallationsProgressIsShownAndKeptWhenChosen)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(createPlayAndUpload(shell));
    ASSERT_NO_FATAL_FAILURE(otherInstallationPlaysOn(7, 1));
    ASSERT_NO_FATAL_FAILURE(playOffline(shell, 2, 2));
    ASSERT_NO_FATAL_FAILURE(takeTheAccountBack(shell));
    ASSERT_NO_FATAL_FAILURE(choose(shell, "account-copies-choice-crystals",
                                   {"Crystals 14", "Crystals 19", "Games played 8", "Games played 7"},
                                   AccountCopyChoiceController::kKeepService));
    ASSERT_NO_FATAL_FAILURE(onToTheMap(shell));
    shell.frameForUnseen(1.0);
    shell.screenshot("account-copies-kept-service-map");

    EXPECT_EQ(localAccount().getCharacter()->getNumCrystals(), 19u);
    EXPECT_EQ(localAccount().stats().mMining.mNumGamesStarted, 7u);
    std::string revision;
    onPointer<PlayerAccount> held = serviceCopy(revision);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->getCharacter()->getNumCrystals(), 19u) << "the service lost A's progress";
    EXPECT_EQ(revision, std::to_string(mUploadedRevision + 1)) << "A's upload is still the service's copy";
    std::vector<std::filesystem::path> const kept = keptCopies(shell);
    ASSERT_EQ(kept.size(), 1u) << "B's copy is not kept";
    onPointer<PlayerAccount> mine = readBackup(kept[0]);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->getCharacter()->getNumCrystals(), 14u);
    EXPECT_EQ(mine->stats().mMining.mNumGamesStarted, 8u);
    EXPECT_FALSE(AccountRepository::Instance()->hasServiceCopyToMeet());
}

// The other way round: B went further in a counted measure (Mine games: 9 against 7), A in
// crystals. The player keeps B's copy: the service takes it as the successor of A's, which is
// in the data folder; the next launch asks nothing.
TEST_F(AccountCopiesTest, ThisInstallationsProgressReplacesTheServicesWhenChosen)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(createPlayAndUpload(shell));
    ASSERT_NO_FATAL_FAILURE(otherInstallationPlaysOn(7, 1));
    ASSERT_NO_FATAL_FAILURE(playOffline(shell, 1, 3));
    ASSERT_NO_FATAL_FAILURE(takeTheAccountBack(shell));
    ASSERT_NO_FATAL_FAILURE(
        choose(shell, "account-copies-choice-games",
               {"Crystals 13", "Crystals 19", "Games played 9", "Games played 7", otherLastPlayed()},
               AccountCopyChoiceController::kKeepLocal));
    ASSERT_NO_FATAL_FAILURE(onToTheMap(shell));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return AccountRepository::Instance()->isRemoteAccountUptodateNow(); }, kReplyBound))
        << "the chosen copy was not handed to the service";

    EXPECT_EQ(localAccount().getCharacter()->getNumCrystals(), 13u);
    std::string revision;
    onPointer<PlayerAccount> held = serviceCopy(revision);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->getCharacter()->getNumCrystals(), 13u);
    EXPECT_EQ(held->stats().mMining.mNumGamesStarted, 9u);
    EXPECT_EQ(revision, std::to_string(mUploadedRevision + 2)) << "B's copy was taken as the successor of A's";
    std::vector<std::filesystem::path> const kept = keptCopies(shell);
    ASSERT_EQ(kept.size(), 1u) << "A's copy is not kept";
    onPointer<PlayerAccount> theirs = readBackup(kept[0]);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->getCharacter()->getNumCrystals(), 19u);

    bool asked = false;
    shell.relaunch();
    EXPECT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            asked |= screenOf<AccountCopyChoiceController>(shell) != nullptr;
            return onTheMap(shell);
        },
        kReplyBound));
    EXPECT_FALSE(asked);
}

// One installation alone: played and uploaded, then played on offline, then its credentials
// were lost and "Retrieve Account" takes it back. Its copy is the successor of the service's:
// nothing is asked, it stays and the service gets it.
TEST_F(AccountCopiesTest, OneInstallationAloneIsAskedNothing)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(createPlayAndUpload(shell));
    ASSERT_NO_FATAL_FAILURE(playOffline(shell, 5, 2));
    for (char const* item :
         {AccountRepository::kEmailItem, AccountRepository::kPasswordItem, AccountRepository::kDeviceTokenItem}) {
        sec::Keychain::remove(item, ns::userStateDirectory());
        std::filesystem::remove(KeychainEntryWrapper::fallbackPathFor(item));
    }
    bool asked = false;
    shell.relaunch();
    AccountEmailPasswordAuthController* retrieve = nullptr;
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            retrieve = screenOf<AccountEmailPasswordAuthController>(shell);
            return retrieve && retrieve->form();
        },
        kReplyBound))
        << "no retrieve form";
    submitTheRetrieveForm(shell, retrieve);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            asked |= screenOf<AccountCopyChoiceController>(shell) != nullptr;
            return onTheMap(shell);
        },
        kReplyBound))
        << "no map";
    EXPECT_FALSE(asked) << "one installation was asked which copy to keep";
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return AccountRepository::Instance()->isRemoteAccountUptodateNow(); }, kReplyBound));
    EXPECT_EQ(localAccount().getCharacter()->getNumCrystals(), 17u);
    std::string revision;
    onPointer<PlayerAccount> held = serviceCopy(revision);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->getCharacter()->getNumCrystals(), 17u);
    EXPECT_EQ(held->stats().mMining.mNumGamesStarted, 8u);
    EXPECT_GT(std::stoll(revision), mUploadedRevision);
    EXPECT_TRUE(keptCopies(shell).empty());
}

// The service refuses an upload based on an older copy than its own (another copy was uploaded
// meanwhile, here without a revision, as a game from before revisions sends it): nothing is lost,
// and the next launch shows both copies before the map.
TEST_F(AccountCopiesTest, ARefusedUploadIsMetAtTheNextLaunch)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(launchToTheChoiceAfterARefusedUpload(shell));
    std::string revision;
    ASSERT_NO_FATAL_FAILURE(choose(shell, "account-copies-choice-after-refusal",
                                   {"Crystals 14", "Crystals 19", "Games played 7", "Games played 6"},
                                   AccountCopyChoiceController::kKeepLocal));
    ASSERT_NO_FATAL_FAILURE(onToTheMap(shell));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return AccountRepository::Instance()->isRemoteAccountUptodateNow(); }, kReplyBound));
    onPointer<PlayerAccount> held = serviceCopy(revision);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->getCharacter()->getNumCrystals(), 14u);
    EXPECT_EQ(keptCopies(shell).size(), 1u);
    EXPECT_FALSE(AccountRepository::Instance()->hasServiceCopyToMeet());
}

// A second click on the button just taken, reaching it before the screen has gone (the button is
// held and clicked through its action, since here the map takes clicks as soon as the choice
// leaves): the choice stands, once, and nothing says that nothing was changed.
TEST_F(AccountCopiesTest, ASecondClickAfterTheChoiceChangesNothingMore)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(launchToTheChoiceAfterARefusedUpload(shell));
    shell.frameForUnseen(1.0);
    ns::Ref<ui::Button> keep(findButtonTitled(shell.app().getMainView(), AccountCopyChoiceController::kKeepService));
    ASSERT_TRUE(keep);
    ui::Point const at{onScreen(keep.get()).midX(), onScreen(keep.get()).midY()};
    shell.host().input().pointerDown(ui::Input::kMouseId, at);
    shell.host().input().pointerUp(ui::Input::kMouseId, at);
    shell.frame();
    ASSERT_EQ(keptCopies(shell).size(), 1u) << "the first click did not choose";
    keep->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    shell.frame();
    shell.frameForUnseen(0.2);
    shell.screenshot("account-copies-second-click");
    EXPECT_FALSE(saysNothingWasChanged(shell)) << "a second click said nothing was changed";
    ASSERT_NO_FATAL_FAILURE(onToTheMap(shell));
    EXPECT_FALSE(saysNothingWasChanged(shell));
    EXPECT_EQ(localAccount().getCharacter()->getNumCrystals(), 19u);
    EXPECT_EQ(keptCopies(shell).size(), 1u) << "one choice, one copy kept aside";
}

// The service's copy is gone while "Choose Progress" shows (the choice was settled meanwhile):
// a click on a button says there is nothing to choose any more and offers "Continue", which
// goes on to the map. A choice screen that opens with no copy left shows the same way on.
TEST_F(AccountCopiesTest, AChoiceWithNoCopyLeftSaysSoAndLeadsOn)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(launchToTheChoiceAfterARefusedUpload(shell));
    shell.frameForUnseen(1.0);
    ASSERT_TRUE(AccountRepository::Instance()->keepServiceCopy()) << "settled meanwhile, as another screen would";
    tapButton(shell, AccountCopyChoiceController::kKeepLocal);
    shell.frameForUnseen(0.5);
    shell.screenshot("account-copies-nothing-left");
    ui::View* view = shell.app().getMainView();
    EXPECT_TRUE(showsText(view, AccountCopyChoiceController::kNothingToChoose));
    EXPECT_FALSE(saysNothingWasChanged(shell));
    EXPECT_EQ(findButtonTitled(view, AccountCopyChoiceController::kKeepLocal), nullptr);
    tapButton(shell, AccountCopyChoiceController::kContinue);
    ASSERT_NO_FATAL_FAILURE(onToTheMap(shell));
    EXPECT_EQ(localAccount().getCharacter()->getNumCrystals(), 19u) << "the copy kept meanwhile stays";
    EXPECT_EQ(keptCopies(shell).size(), 1u);

    // Opened with nothing to choose: the message and "Continue", which goes on once.
    int wentOn = 0;
    ns::Ref<AccountCopyChoiceController> late =
        ns::make<AccountCopyChoiceController>([&](VYUIViewController&) { ++wentOn; });
    FrontController::stopGameAndDisplayModalController(late.get());
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return late->isViewLoaded(); }));
    shell.frameForUnseen(1.0);
    shell.screenshot("account-copies-opened-with-nothing-left");
    EXPECT_TRUE(showsText(late->view(), AccountCopyChoiceController::kNothingToChoose));
    ui::Button* onward = findButtonTitled(late->view(), AccountCopyChoiceController::kContinue);
    ASSERT_NE(onward, nullptr);
    ui::Point const at{onScreen(onward).midX(), onScreen(onward).midY()};
    for (int click = 0; click < 2; ++click) {
        shell.host().input().pointerDown(ui::Input::kMouseId, at);
        shell.host().input().pointerUp(ui::Input::kMouseId, at);
    }
    shell.frame();
    EXPECT_EQ(wentOn, 1);
}

} // namespace account_copies
