// The examples as users run them: the job queue's worker and client as two qvrun processes on a
// fresh folder; and qv.ch, which every script includes, read by qvrun and held against the
// runtime's own constants.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "command_run.hpp"
#include "qv/error_record.hpp"
#include "qv/error_record_value.hpp"
#include "qv/object_records.hpp"
#include "qv/records.hpp"
#include "qv/server_types.hpp"
#include "qv/socket_layer.hpp"
#include "qv/storage_records.hpp"
#include "qv/store_records.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

// Has to stay above the two paths below: strings at namespace scope in one file are initialised
// from top to bottom, and both paths are built from this one.
const std::string kSourceDir = QV_SOURCE_DIR;
const std::string kJobQueue = kSourceDir + "/examples/jobqueue";
// The copy in the source tree, which defined_names() reads as plain text. The script in the last
// test includes "qv.ch" by name instead and takes the one qvrun finds.
const std::string kHeader = kSourceDir + "/tools/qvrun/include/qv.ch";
// Enough jobs that answers could overtake one another or go missing.
constexpr int kJobs = 25;

// Fills Command in the order of its fields: program, arguments, folder, environment. The child
// starts inside the scratch folder, so a relative path among the arguments would resolve there and
// not in the test's own folder; the callers pass full paths built from kSourceDir or scratch. The
// empty map leaves the inherited environment as it is.
Command qvrun(std::vector<std::string> args, const TempDir& scratch) {
  return {QV_QVRUN, std::move(args), scratch.path().string(), {}};
}

// The line the client is expected to print for one job, without its line end: answer(3) gives "3
// squared is 9". The product is an int, which holds squares up to job 46340; the largest job here
// is 25, giving 625.
std::string answer(int job) { return std::to_string(job) + " squared is " + std::to_string(job * job); }

// The steps depend on each other: the tables must exist before the worker opens them, the worker
// must be polling before the client writes, and the client must be done before the worker's end is
// awaited. The ASSERT checks leave the test at the first step that fails, since the later ones
// would only fail for the same cause.
TEST(ExamplesJobQueue, EveryJobComesBackAnswered) {
  // Declared before the worker on purpose: locals are destroyed in reverse order, so when a failed
  // ASSERT returns early the worker is killed first and its folder is removed afterwards, not
  // under a running process.
  TempDir scratch;
  const std::string folder = scratch.file("queue");
  // The tag names the capture files, here create.out and create.err. Every process of this test
  // uses a different tag or file name, because the files are truncated on opening and two
  // processes sharing one would lose output. The empty folder keeps the test's own working folder.
  const Finished made = run_command({QV_QVTABLES, {"create", folder}, "", {}}, scratch, "create");
  // A status of 0 also proves that the program started and ended by itself: a failed spawn, a
  // death by signal and a kill after the patience all give -1.
  ASSERT_EQ(made.status, 0) << made.err;

  // Started directly and not through run_command, which returns only after the process has ended:
  // the worker has to stay alive while the client runs beside it.
  Started worker(qvrun({kJobQueue + "/worker.prg", folder}, scratch), scratch.file("worker.out"),
                 scratch.file("worker.err"));
  // This shows only that the spawn succeeded, as running() looks at the stored process id and not
  // at the process. Whether the script got as far as polling is what the wait for "ready" settles.
  ASSERT_TRUE(worker.running());
  // Messages written before the worker's first poll are not read: the client waits for "ready".
  ASSERT_TRUE(worker.shows("ready\n", kProcessPatience)) << worker.errors();
  // The job count travels as text in the last argument, "25" here, so that the client's work and
  // the expected output below come from the same constant.
  const Finished client = run_command(qvrun({kJobQueue + "/client.prg", folder, std::to_string(kJobs)}, scratch),
                                      scratch, "client");
  // Waits for the worker to end by itself, with a patience of its own that starts now and not when
  // the worker was started. finish() reads both files after the process has gone, so the output
  // compared below is complete. A worker that missed the stop request would be killed and show up
  // as status -1.
  const Finished served = worker.finish(kProcessPatience);
  ASSERT_EQ(client.status, 0) << client.err;
  ASSERT_EQ(served.status, 0) << served.err;

  // One table, read in order by each side: the answers come back in the order the jobs went.
  std::string answers, jobs;
  // Builds what both sides should have printed in one pass, so the two texts cannot disagree on
  // the number or order of jobs. Job 1 adds "1 squared is 1" to the client's text and "job 1" to
  // the worker's; job 25 adds "25 squared is 625" and "job 25".
  for (int job = 1; job <= kJobs; ++job) {
    answers += answer(job) + "\n";
    jobs += "job " + std::to_string(job) + "\n";
  }
  // Comparing the whole text and not searching in it makes a missing, doubled, swapped or
  // additional line fail the test. The worker's side starts with "ready", lists 25 jobs and ends
  // with "stopped after 25 jobs".
  EXPECT_EQ(client.out, answers + "stopped\n");
  EXPECT_EQ(served.out, "ready\n" + jobs + "stopped after " + std::to_string(kJobs) + " jobs\n");

  // The connect request, the jobs, the answers and the disconnect, each marked as handled.
  const Finished listed = run_command({QV_QVTABLES, {"list", folder + "/QV2.DBF"}, "", {}}, scratch, "list");
  // Without a good listing the row loop below would have nothing to look at, and the count would
  // fail without saying why.
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::istringstream rows(listed.out);
  std::string row;
  std::getline(rows, row);  // the header
  // Counts the rows seen so far, so records + 1 is the number the current row should carry: 0
  // before the first row, which must be numbered 1.
  int records = 0;
  // Takes the row up to two characters past its number, which is the blank and the mark: for "12 *
  // ..." the blank is at 2, so four characters give "12 *". In a row without a blank, npos + 2
  // wraps round to 1 and leaves at most one character, which cannot match, so a malformed row
  // fails the check without throwing.
  for (; std::getline(rows, row); ++records)
    EXPECT_EQ(row.substr(0, row.find(' ') + 2), std::to_string(records + 1) + " *") << row;
  // One connect request, 25 jobs, 25 answers and one disconnect make 52. The count is needed
  // beside the loop, which would pass on an empty or shortened listing.
  EXPECT_EQ(records, 2 * kJobs + 2);
}

// A script's lines as a reader takes them in: no comments, no blank lines, no trailing blanks.
std::vector<std::string> code_lines(const std::string& text) {
  constexpr std::string_view kLineComment = "//";
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Only a star in the first column drops the line; one after leading blanks stays, and the line
    // is then compared as code.
    if (line.starts_with('*')) continue;
    // Cuts at the first "//" wherever it stands, inside a quoted string too; both texts that are
    // compared go through the same cut. Without a comment find gives npos and the whole line is
    // kept.
    line = line.substr(0, line.find(kLineComment));
    // Has to follow the cut, which leaves the blanks that stood before a comment: "x = 1  // one"
    // becomes "x = 1  " and then "x = 1". On a line of blanks alone find_last_not_of gives npos,
    // npos + 1 is 0, and the erase empties the line, which the next check then skips. Tabs are not
    // trimmed, and leading blanks stay.
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The README's code block that starts the worker.
std::string readme_worker() {
  constexpr std::string_view kFence = "```";
  // The quotes are part of the mark, so a block that merely mentions the worker without the quoted
  // name is passed over.
  constexpr std::string_view kWorkerMark = "\"Worker\"";
  std::ifstream readme(kSourceDir + "/README.md");
  std::string block;
  bool inside = false;
  for (std::string line; std::getline(readme, line);) {
    // A fence may carry a language name after the backticks, hence starts_with and not equality.
    // Each fence flips `inside`, so opening and closing ones are told apart by their order alone,
    // and an odd fence earlier in the README would turn text into code for the rest of the file.
    if (line.starts_with(kFence)) {
      // Decided at the closing fence, when the block is complete. The first block holding the mark
      // wins, and later ones are not looked at.
      if (inside && block.find(kWorkerMark) != std::string::npos) return block;
      inside = !inside;
      // Clears on opening as well as on closing, so a block that did not match leaves nothing
      // behind for the next one.
      block.clear();
    } else if (inside) {
      block += line + "\n";
    }
  }
  // Reached when no closed block holds the mark, when the README cannot be opened, or when the
  // wanted block is not closed before the end of the file.
  return "";
}

// Keeps the README in step with worker.prg: an edit to the code of one must be made in the other.
// Comments and blank lines may differ, as code_lines drops them, but indentation may not.
TEST(ExamplesJobQueue, TheReadmeShowsTheWorkerAsItIs) {
  const std::vector<std::string> shown = code_lines(readme_worker());
  // Checked first because an empty list means that the block was not found, which a plain
  // comparison would report as a long list of differing lines.
  ASSERT_FALSE(shown.empty()) << "no block of README.md starts the server \"Worker\"";
  EXPECT_EQ(shown, code_lines(read_file(kJobQueue + "/worker.prg")));
}

// Gives a constant the text that qvrun is expected to print for it. The branch is chosen at
// compile time, so the unfitting one is not instantiated: std::to_string has no overload for
// string types, and a std::string cannot be converted from an int. A constant of type char would
// take the number branch and come out as its code.
template <class T>
std::string text_of(T value) {
  if constexpr (std::is_arithmetic_v<T>)
    return std::to_string(value);
  else
    return std::string(value);
}

// Pairs a name as qv.ch spells it with the text its value should print as. The first header test
// uses the names alone, the last test both.
struct Named {
  std::string name;
  std::string value;
};

// Every name of qv.ch with the constant of the runtime it stands for. The rest have none: the
// include guard, what the job queue checks by use, and two types QV_SERTYPE tells apart below.
const std::vector<Named>& runtime_names() {
  // Built on the first call and shared by both header tests. The values are read from the
  // runtime's constants and not written out, so a changed constant makes the last test fail until
  // qv.ch follows. QV_CONSET_VARIABLE is computed: the position of kHandleVariable counted from
  // kFirstSetting. A name added to qv.ch needs an entry here or in kWithoutConstant.
  static const std::vector<Named> names = {
      {"QV_MODE_DATA", text_of(mode::kDataSection)},
      {"QV_MODE_VESSEL_CONTENTS", text_of(mode::kVesselContents)},
      {"QV_MODE_DATA_CLOSED", text_of(mode::kDataClosed)},
      {"QV_MODE_VESSELS", text_of(mode::kVesselsNormal)},
      {"QV_MODE_REACTIONS", text_of(mode::kReactionSection)},
      {"QV_MODE_REACTIONS_CLOSED", text_of(mode::kReactionClosed)},
      {"QV_MODE_NO_SECTION", text_of(mode::kNoSection)},
      {"QV_MODE_CIRCUITS", text_of(mode::kCircuitSection)},
      {"QV_MODE_VETOS", text_of(mode::kVetoSection)},
      {"QV_MODE_CONNECTIONS", text_of(mode::kConnectionSection)},
      {"QV_LEVEL_MEMORY", text_of(storage_level::kMemory)},
      {"QV_LEVEL_SHARED", text_of(storage_level::kShared)},
      {"QV_LEVEL_SOCKETS", text_of(storage_level::kSockets)},
      {"QV_SERVER_NAME", text_of(server::kName)},
      {"QV_SERVER_TYPE", text_of(server::kType)},
      {"QV_SERVER_EIGENVALUE", text_of(server::kEigenvalue)},
      {"QV_SERVER_ATOM_COUNT", text_of(server::kAtomCount)},
      {"QV_SERVER_SHELL_COUNT", text_of(server::kShellCount)},
      {"QV_SERVER_SUBSHELL_COUNT", text_of(server::kSubshellCount)},
      {"QV_SERVER_ELECTRON_COUNT", text_of(server::kElectronCount)},
      {"QV_SERVER_VESSEL_COUNT", text_of(server::kVesselCount)},
      {"QV_SERVER_REACTION_COUNT", text_of(server::kReactionCount)},
      {"QV_SERVER_CIRCUIT_COUNT", text_of(server::kCircuitCount)},
      {"QV_SERVER_BRANCH_COUNT", text_of(server::kBranchCount)},
      {"QV_SERVER_RESISTANCE_COUNT", text_of(server::kResistanceCount)},
      {"QV_SERVER_VETO_COUNT", text_of(server::kVetoCount)},
      {"QV_SERVER_CHANNEL_COUNT", text_of(server::kChannelCount)},
      {"QV_SERVER_CONNECTION_COUNT", text_of(server::kConnectionCount)},
      {"QV_SERVER_SHUTDOWN", text_of(server::kShutdown)},
      {"QV_SERVER_RESTART", text_of(server::kRestart)},
      {"QV_SERVER_DIRECTION", text_of(server::kDirection)},
      {"QV_SERVER_WORK_CIRCUIT", text_of(server::kWorkCircuit)},
      {"QV_SERVER_WORK_BRANCH", text_of(server::kWorkBranch)},
      {"QV_SERVER_INPUT_CHANNEL", text_of(server::kInputChannel)},
      {"QV_SERVER_ACCEPTED", text_of(server::kAccepted)},
      {"QV_SERVER_RECEIVE_VETO", text_of(server::kReceiveVeto)},
      {"QV_SERVER_SEND_VETO", text_of(server::kSendVeto)},
      {"QV_SERVER_ARRIVAL", text_of(server::kArrivalKind)},
      {"QV_SERVER_LAST_VETO", text_of(server::kLastVeto)},
      {"QV_SERVER_RECORDS_EXAMINED", text_of(server::kReadPosition)},
      {"QV_SERVER_HANDLED_RECORD", text_of(server::kHandledRecord)},
      {"QV_SERVER_OPEN_CONNECTIONS", text_of(server::kOpenConnections)},
      {"QV_SERVER_CURRENT_CONNECTION", text_of(server::kCurrentConnection)},
      {"QV_SERVER_FIRST_POLL", text_of(server::kFirstPoll)},
      {"QV_SERVER_START_RESISTANCE", text_of(server::kStartResistance)},
      {"QV_SERVER_CLASS_COUNT", text_of(server::kClassCount)},
      {"QV_SERVER_OBJECT_COUNT", text_of(server::kObjectCount)},
      {"QV_SERVER_WITH_OBJECT_NAME", text_of(server::kWithObjectName)},
      {"QV_SERVER_WITH_OBJECT_ID", text_of(server::kWithObjectId)},
      {"QV_SERVER_METHOD_RUNNING", text_of(server::kMethodRunning)},
      {"QV_SERVER_THIS_OBJECT", text_of(server::kThisObject)},
      {"QV_ARRIVAL_CONNECT", text_of(arrival::kConnect)},
      {"QV_ARRIVAL_DATA", text_of(arrival::kData)},
      {"QV_ARRIVAL_VETO", text_of(arrival::kVeto)},
      {"QV_TYPE_OTHER", text_of(server_type::kOther)},
      {"QV_TYPE_PROCEDURE", text_of(server_type::kProcedure)},
      {"QV_TYPE_MASTER", text_of(server_type::kMaster)},
      {"QV_TYPE_NETWORK", text_of(server_type::kNetwork)},
      {"QV_TYPE_CONNECTION", text_of(server_type::kConnection)},
      {"QV_TYPE_DATA", text_of(server_type::kData)},
      {"QV_TYPE_CODE", text_of(server_type::kCode)},
      {"QV_TYPE_VETO", text_of(server_type::kVeto)},
      {"QV_TYPE_SUPER_DATA", text_of(server_type::kSuperData)},
      {"QV_TYPE_SUPER_CODE", text_of(server_type::kSuperCode)},
      {"QV_TYPE_SUPER_VETO", text_of(server_type::kSuperVeto)},
      {"QV_TYPE_VELMORA", text_of(server_type::kVelmora)},
      {"QV_CIRCUIT_SERVER", text_of(circuit::kServer)},
      {"QV_CIRCUIT_ID", text_of(circuit::kId)},
      {"QV_CIRCUIT_NAME", text_of(circuit::kName)},
      {"QV_CIRCUIT_MAIN_RESISTANCE", text_of(circuit::kMainResistance)},
      {"QV_CIRCUIT_SWITCH", text_of(circuit::kSwitch)},
      {"QV_BRANCH_SERVER", text_of(branch::kServer)},
      {"QV_BRANCH_CIRCUIT", text_of(branch::kCircuitId)},
      {"QV_BRANCH_ID", text_of(branch::kId)},
      {"QV_BRANCH_NAME", text_of(branch::kName)},
      {"QV_BRANCH_PARALLEL", text_of(branch::kParallel)},
      {"QV_BRANCH_SWITCH", text_of(branch::kSwitch)},
      {"QV_RES_SERVER", text_of(branch_resistance::kServer)},
      {"QV_RES_CIRCUIT", text_of(branch_resistance::kCircuitId)},
      {"QV_RES_BRANCH", text_of(branch_resistance::kBranchId)},
      {"QV_RES_ID", text_of(branch_resistance::kId)},
      {"QV_RES_NAME", text_of(branch_resistance::kName)},
      {"QV_RESISTANCE_SERVER", text_of(resistance::kServer)},
      {"QV_RESISTANCE_CALL", text_of(resistance::kCallText)},
      {"QV_RESISTANCE_ADDRESS", text_of(resistance::kAddress)},
      {"QV_IDLE_SERVER", text_of(idle_entry::kServer)},
      {"QV_IDLE_ADDRESS", text_of(idle_entry::kAddress)},
      {"QV_STEP_ADDRESS", text_of(step_map::kAddress)},
      {"QV_ESRES_BASE_LINE", text_of(step_map::kBaseLine)},
      {"QV_ESGOAL_NAME", text_of(step_map::kGoalName)},
      {"QV_ESSTEP_NAME", text_of(step_map::kStepName)},
      {"QV_ESSTEP_FIRST_LINE", text_of(step_map::kFirstLine)},
      {"QV_ESSTEP_LAST_LINE", text_of(step_map::kLastLine)},
      {"QV_VETO_SERVER", text_of(veto::kServer)},
      {"QV_VETO_ID", text_of(veto::kId)},
      {"QV_VETO_NAME", text_of(veto::kName)},
      {"QV_VETO_TYPE", text_of(veto::kType)},
      {"QV_VETO_CIRCUIT", text_of(veto::kCircuit)},
      {"QV_VETO_BRANCH", text_of(veto::kBranch)},
      {"QV_VETO_RESISTANCE", text_of(veto::kResistance)},
      {"QV_CHANNEL_SERVER", text_of(channel::kServer)},
      {"QV_CHANNEL_ID", text_of(channel::kId)},
      {"QV_CHANNEL_NAME", text_of(channel::kName)},
      {"QV_CHANNEL_TYPE", text_of(channel::kType)},
      {"QV_CHANNEL_ATOM", text_of(channel::kAtom)},
      {"QV_CHANNEL_SHELL", text_of(channel::kShell)},
      {"QV_CHANNEL_SUBSHELL", text_of(channel::kSubshell)},
      {"QV_CONNECTION_SERVER", text_of(connection::kServer)},
      {"QV_CONNECTION_ID", text_of(connection::kId)},
      {"QV_CONNECTION_NAME", text_of(connection::kName)},
      {"QV_CONNECTION_TYPE", text_of(connection::kType)},
      {"QV_CONNECTION_HANDLE_ATOM", text_of(connection::kHandleAtom)},
      {"QV_CONNECTION_HANDLE_SHELL", text_of(connection::kHandleShell)},
      {"QV_CONNECTION_HANDLE_SUBSHELL", text_of(connection::kHandleSubshell)},
      {"QV_CONNECTION_HANDLE_VARIABLE", text_of(connection::kHandleVariable)},
      {"QV_CONNECTION_PARTNERS", text_of(connection::kPartners)},
      {"QV_CONSET_ATOM", text_of(connection_target::kAtom)},
      {"QV_CONSET_SHELL", text_of(connection_target::kShell)},
      {"QV_CONSET_SUBSHELL", text_of(connection_target::kSubshell)},
      {"QV_CONSET_VARIABLE", text_of(connection::kHandleVariable - connection::kFirstSetting)},
      {"QV_ATOM_SERVER", text_of(atom::kServer)},
      {"QV_ATOM_ID", text_of(atom::kId)},
      {"QV_ATOM_NAME", text_of(atom::kName)},
      {"QV_SHELL_SERVER", text_of(shell::kServer)},
      {"QV_SHELL_ATOM", text_of(shell::kAtomId)},
      {"QV_SHELL_ID", text_of(shell::kId)},
      {"QV_SHELL_NAME", text_of(shell::kName)},
      {"QV_SUBSHELL_SERVER", text_of(subshell::kServer)},
      {"QV_SUBSHELL_ATOM", text_of(subshell::kAtomId)},
      {"QV_SUBSHELL_SHELL", text_of(subshell::kShellId)},
      {"QV_SUBSHELL_ID", text_of(subshell::kId)},
      {"QV_SUBSHELL_NAME", text_of(subshell::kName)},
      {"QV_VAR_SERVER", text_of(electron::kServer)},
      {"QV_VAR_ATOM", text_of(electron::kAtomId)},
      {"QV_VAR_SHELL", text_of(electron::kShellId)},
      {"QV_VAR_SUBSHELL", text_of(electron::kSubshellId)},
      {"QV_VAR_ID", text_of(electron::kId)},
      {"QV_VAR_KIND", text_of(electron::kKind)},
      {"QV_VAR_NAME", text_of(electron::kName)},
      {"QV_VAR_VALUE", text_of(electron::kValue)},
      {"QV_KIND_VARIABLE", text_of(electron_kind::kVariable)},
      {"QV_KIND_DATABLOCK", text_of(electron_kind::kDatablock)},
      {"QV_KIND_REFERENCE", text_of(electron_kind::kReference)},
      {"QV_NULL_VALUE", text_of(kNullValue)},
      {"QV_VESSEL_SERVER", text_of(vessel::kServer)},
      {"QV_VESSEL_ID", text_of(vessel::kId)},
      {"QV_VESSEL_NAME", text_of(vessel::kName)},
      {"QV_VSATOM_SERVER", text_of(vessel_atom::kServer)},
      {"QV_VSATOM_VESSEL", text_of(vessel_atom::kVesselId)},
      {"QV_VSATOM_NAME", text_of(vessel_atom::kAtomName)},
      {"QV_REACTION_SERVER", text_of(reaction::kServer)},
      {"QV_REACTION_ID", text_of(reaction::kId)},
      {"QV_REACTION_NAME", text_of(reaction::kName)},
      {"QV_RITEM_SERVER", text_of(reaction_item::kServer)},
      {"QV_RITEM_REACTION", text_of(reaction_item::kReactionId)},
      {"QV_RITEM_KIND", text_of(reaction_item::kKind)},
      {"QV_RITEM_NAME", text_of(reaction_item::kName)},
      {"QV_ITEM_VESSEL", text_of(item_kind::kVessel)},
      {"QV_ITEM_ATOM", text_of(item_kind::kAtom)},
      {"QV_ITEM_SHELL", text_of(item_kind::kShell)},
      {"QV_ITEM_SUBSHELL", text_of(item_kind::kSubshell)},
      {"QV_CLASS_SERVER", text_of(class_record::kServer)},
      {"QV_CLASS_ID", text_of(class_record::kId)},
      {"QV_CLASS_NAME", text_of(class_record::kName)},
      {"QV_CLASS_PARENT", text_of(class_record::kParent)},
      {"QV_CLASS_ATTRIBUTES", text_of(class_record::kAttributeAddress)},
      {"QV_CLASS_METHODS", text_of(class_record::kMethodAddress)},
      {"QV_OBJECT_SERVER", text_of(object_record::kServer)},
      {"QV_OBJECT_ID", text_of(object_record::kId)},
      {"QV_OBJECT_NAME", text_of(object_record::kName)},
      {"QV_OBJECT_CLASS_NAME", text_of(object_record::kClassName)},
      {"QV_OBJECT_CLASS_ID", text_of(object_record::kClassId)},
      {"QV_OBJECT_MEMBERS", text_of(object_record::kMembers)},
      {"QV_MEMBER_NAME", text_of(member_value::kName)},
      {"QV_MEMBER_TYPE", text_of(member_value::kType)},
      {"QV_MEMBER_WIDTH", text_of(member_value::kWidth)},
      {"QV_MEMBER_VALUE", text_of(member_value::kValue)},
      {"QV_OBJREF_TAG", text_of(object_ref::kTag)},
      {"QV_OBJREF_ID", text_of(object_ref::kId)},
      {"QV_VDF_FILE", text_of(vdf_definition::kFileName)},
      {"QV_VDF_DETAILS_ATOM", text_of(vdf_definition::kDetailsAtom)},
      {"QV_VDF_DETAILS_SHELL", text_of(vdf_definition::kDetailsShell)},
      {"QV_VDF_DETAILS_SUBSHELL", text_of(vdf_definition::kDetailsSubshell)},
      {"QV_VDF_DATA_ATOM", text_of(vdf_definition::kDataAtom)},
      {"QV_VDF_DATA_SHELL", text_of(vdf_definition::kDataShell)},
      {"QV_VDF_DATA_SUBSHELL", text_of(vdf_definition::kDataSubshell)},
      {"QV_AREA_NUMBER", text_of(area_record::kAreaNumber)},
      {"QV_AREA_FILE", text_of(area_record::kFileName)},
      {"QV_FIELD_NAME", text_of(field_definition::kName)},
      {"QV_FIELD_TYPE", text_of(field_definition::kType)},
      {"QV_FIELD_WIDTH", text_of(field_definition::kWidth)},
      {"QV_NET_NAME", text_of(net_record::kName)},
      {"QV_NET_TYPE", text_of(net_record::kType)},
      {"QV_NET_MEMBERS", text_of(net_record::kMembers)},
      {"QV_NETMEMBER_NAME", text_of(net_member::kName)},
      {"QV_NETMEMBER_TYPE", text_of(net_member::kTypeNumber)},
      {"QV_NETMEMBER_EIGENVALUE", text_of(net_member::kEigenvalue)},
      {"QV_SYSTEM_ADDRESS", text_of(system_entry::kAddress)},
      {"QV_SYSTEM_SERVER_TYPE", text_of(system_entry::kServerType)},
      {"QV_SYSTEM_NETWORK", text_of(system_entry::kNetwork)},
      {"QV_SYSTEM_SERVER", text_of(system_entry::kServer)},
      {"QV_SAP_SERVER", text_of(access_point::kServerName)},
      {"QV_SAP_ADDRESS", text_of(access_point::kAddress)},
      {"QV_SAP_PORT", text_of(access_point::kPort)},
      {"QV_SYSMEM_SELECTED_ATOM", text_of(slot::kSelectedAtom)},
      {"QV_SYSMEM_SELECTED_SHELL", text_of(slot::kSelectedShell)},
      {"QV_SYSMEM_SELECTED_SUBSHELL", text_of(slot::kSelectedSubshell)},
      {"QV_SYSMEM_DOMAIN", text_of(slot::kDomain)},
      {"QV_SYSMEM_DOMAIN_CURSOR", text_of(slot::kDomainCursor)},
      {"QV_SYSMEM_OPEN_ELECTRON_LIST", text_of(slot::kOpenElectronList)},
      {"QV_SYSMEM_OPEN_VDF_NAME", text_of(slot::kOpenVdfName)},
      {"QV_SYSMEM_NEXT_AREA", text_of(slot::kNextArea)},
      {"QV_SYSMEM_VDF_FIELDS", text_of(slot::kVdfFields)},
      {"QV_SYSMEM_VDF_FIELD_ATOM", text_of(slot::kVdfFieldAtom)},
      {"QV_SYSMEM_VDF_FIELD_SHELL", text_of(slot::kVdfFieldShell)},
      {"QV_SYSMEM_VDF_FIELD_SUBSHELL", text_of(slot::kVdfFieldSubshell)},
      {"QV_SYSMEM_VDF_RECORD", text_of(slot::kVdfRecord)},
      {"QV_SYSMEM_VDF_RECORD_COUNT", text_of(slot::kVdfRecordCount)},
      {"QV_SYSMEM_VDF_RECORD_ATOM", text_of(slot::kVdfRecordAtom)},
      {"QV_SYSMEM_VDF_RECORD_SHELL", text_of(slot::kVdfRecordShell)},
      {"QV_SYSMEM_VDF_RECORD_SUBSHELL", text_of(slot::kVdfRecordSubshell)},
      {"QV_SYSMEM_SEARCH_RESULT", text_of(slot::kSearchResult)},
      {"QV_SYSMEM_SEARCH_CONDITION", text_of(slot::kSearchCondition)},
      {"QV_SYSMEM_FIRE_CIRCUIT", text_of(slot::kFireCircuit)},
      {"QV_SYSMEM_FIRE_BRANCH", text_of(slot::kFireBranch)},
      {"QV_SYSMEM_FIRE_RESISTANCE", text_of(slot::kFireResistance)},
      {"QV_SYSMEM_CURRENT_CONNECTION", text_of(slot::kCurrentConnection)},
      {"QV_SYSMEM_PARTNERS", text_of(slot::kPartners)},
      {"QV_SYSMEM_SENDER_NAME", text_of(slot::kSenderName)},
      {"QV_SYSMEM_SENDER_TYPE", text_of(slot::kSenderType)},
      {"QV_SYSMEM_SENDER_EIGENVALUE", text_of(slot::kSenderEigenvalue)},
      {"QV_SYSMEM_STORAGE_LEVEL", text_of(slot::kStorageLevel)},
      {"QV_SYSMEM_STORAGE_PATH", text_of(slot::kStoragePath)},
      {"QV_SYSMEM_SYSTEM_EVENTS_ON", text_of(slot::kSystemEventsOn)},
      {"QV_SYSMEM_NETWORK_TYPE", text_of(slot::kNetworkType)},
      {"QV_SYSMEM_CURRENT_NETWORK", text_of(slot::kCurrentNetwork)},
      {"QV_SYSMEM_HANDLER_ANSWER", text_of(slot::kHandlerAnswer)},
      {"QV_SYSMEM_PENDING_DATA", text_of(slot::kPendingData)},
      {"QV_SYSMEM_PENDING_CODE", text_of(slot::kPendingCode)},
      {"QV_SYSMEM_PENDING_VETO", text_of(slot::kPendingVeto)},
      {"QV_SYSMEM_PENDING_SYSTEM", text_of(slot::kPendingSystem)},
      {"QV_SYSMEM_SAVED_TABLE", text_of(slot::kSavedTable)},
      {"QV_SYSMEM_SAVED_RECORD", text_of(slot::kSavedRecord)},
      {"QV_SYSMEM_EXCHANGE_OPEN", text_of(slot::kExchangeOpen)},
      {"QV_SYSMEM_EXCHANGE_ALIAS", text_of(slot::kExchangeAlias)},
      {"QV_SYSMEM_EXCHANGE_RUNNING", text_of(slot::kExchangeRunning)},
      {"QV_SYSMEM_SOCKET_LAYER", text_of(slot::kSocketLayer)},
      {"QV_SYSMEM_ACCESS_POINT_BOUND", text_of(slot::kAccessPointBound)},
      {"QV_SYSMEM_VESSEL_ATOMS", text_of(slot::kVesselAtoms)},
      {"QV_SYSMEM_VESSEL_CURSOR", text_of(slot::kVesselCursor)},
      {"QV_SYSMEM_REACTION_VESSELS", text_of(slot::kReactionVessels)},
      {"QV_SYSMEM_REACTION_ATOMS", text_of(slot::kReactionAtoms)},
      {"QV_SYSMEM_REACTION_SHELLS", text_of(slot::kReactionShells)},
      {"QV_SYSMEM_REACTION_SUBSHELLS", text_of(slot::kReactionSubshells)},
      {"QV_SYSMEM_REACTION_VESSEL_CURSOR", text_of(slot::kReactionVesselCursor)},
      {"QV_SYSMEM_REACTION_ATOM_CURSOR", text_of(slot::kReactionAtomCursor)},
      {"QV_SYSMEM_REACTION_SHELL_CURSOR", text_of(slot::kReactionShellCursor)},
      {"QV_SYSMEM_REACTION_SUBSHELL_CURSOR", text_of(slot::kReactionSubshellCursor)},
      {"ERR_GENCODE", text_of(error_field::kGenCode)},
      {"ERR_OSCODE", text_of(error_field::kOsCode)},
      {"ERR_CANDEFAULT", text_of(error_field::kCanDefault)},
      {"ERR_SEVERITY", text_of(error_field::kSeverity)},
      {"ERR_SUBSYSTEM", text_of(error_field::kSubSystem)},
      {"ERR_SUBCODE", text_of(error_field::kSubCode)},
      {"ERR_DESCRIPTION", text_of(error_field::kDescription)},
      {"ERR_FILENAME", text_of(error_field::kFileName)},
      {"ERR_OPERATION", text_of(error_field::kOperation)},
      {"ERR_GEN_ARGUMENT", text_of(gen_code::kArgument)},
      {"ERR_GEN_BOUND", text_of(gen_code::kBound)},
      {"ERR_GEN_STRING_OVERFLOW", text_of(gen_code::kStringOverflow)},
      {"ERR_GEN_ZERO_DIVISION", text_of(gen_code::kZeroDivision)},
      {"ERR_GEN_MEMORY", text_of(gen_code::kMemory)},
      {"ERR_GEN_NO_FUNCTION", text_of(gen_code::kNoFunction)},
      {"ERR_GEN_SYNTAX", text_of(gen_code::kSyntax)},
      {"ERR_GEN_OPEN", text_of(gen_code::kOpen)},
      {"ERR_GEN_APPEND_LOCK", text_of(gen_code::kAppendLock)},
      {"ERR_SEVERITY_ERROR", text_of(kErrorSeverity)},
      {"ERR_OS_SHARING_VIOLATION", text_of(kSharingViolation)},
  };
  return names;
}
// Being listed here excuses a name from the value comparison, not from existing:
// EveryNameIsARuntimeConstant still demands that qv.ch defines it. The two type names are checked
// through QV_SERTYPE in the last test.
const std::set<std::string> kWithoutConstant = {"QV_CH",         "QV_ACTIVE_SERVER", "QV_DATA_BLOCK",
                                                "QV_TYPE_CLASS", "QV_TYPE_SLAVE"};

// The names qv.ch defines, in its order.
std::vector<std::string> defined_names() {
  // The blank at the end belongs to the match: the directive has to start the line and be followed
  // by a space. An indented one, or one written with a tab, is not collected.
  constexpr std::string_view kDefine = "#define ";
  std::ifstream header(kHeader);
  std::vector<std::string> names;
  for (std::string line; std::getline(header, line);) {
    if (!line.starts_with(kDefine)) continue;
    // Reading one word stops at the first white space, so the value and any comment after the name
    // are left out, however many blanks align them. A macro with parameters would keep its opening
    // bracket in the name.
    std::istringstream words(line.substr(kDefine.size()));
    std::string name;
    words >> name;
    // Repeats are kept, as the caller reports a name that is defined twice.
    names.push_back(name);
  }
  return names;
}

// Compares the two sets of names in both directions: first that each defined name is known and
// defined once, then that each known name is defined. Either direction alone would let names be
// added or dropped unnoticed.
TEST(ExamplesHeader, EveryNameIsARuntimeConstant) {
  const std::vector<std::string> defined = defined_names();
  // A header that cannot be opened gives an empty list too, so the message shows the path that was
  // tried.
  ASSERT_FALSE(defined.empty()) << kHeader;
  std::set<std::string> known(kWithoutConstant);
  for (const Named& n : runtime_names()) known.insert(n.name);
  std::set<std::string> seen;
  for (const std::string& name : defined) {
    // EXPECT and not ASSERT, here and below, so that one run names all the offending entries.
    EXPECT_TRUE(known.contains(name)) << name << " stands for no constant this test knows";
    // insert() gives false in `second` when the name is already there. The insertion itself is
    // needed as well: the last loop looks the known names up in `seen`.
    EXPECT_TRUE(seen.insert(name).second) << name << " is defined twice";
  }
  for (const std::string& name : known) EXPECT_TRUE(seen.contains(name)) << name << " is missing from qv.ch";
}

// A script that prints each name with its value, run by the qvrun of this build, which finds qv.ch
// where the build put it.
TEST(ExamplesHeader, QvrunReadsTheRuntimesOwnValues) {
  TempDir scratch;
  std::string script = "#include \"qv.ch\"\nFUNCTION MAIN\n";
  // Each name goes in twice, once in quotes and once bare. The quoted one is printed as it stands
  // and labels the line; the bare one is replaced by its value from qv.ch, which gives a line of
  // the form "NAME value".
  for (const Named& n : runtime_names()) script += "? \"" + n.name + "\", " + n.name + "\n";
  // QV_SERTYPE answers a type's place among the type names; two places have no constant.
  script += "QV_NEWSERVER(\"A\", \"Class\", \"\")\n? \"class\", QV_SERTYPE() == QV_TYPE_CLASS\n";
  // QV_SERTYPE() takes no argument, so the server it is asked about has to be created just before.
  // The comparison is made inside the script and only its truth value is printed, under a label of
  // its own, because there is no runtime constant to compare with out here.
  script += "QV_NEWSERVER(\"B\", \"Slave\", \"\")\n? \"slave\", QV_SERTYPE() == QV_TYPE_SLAVE\n";
  // The stream inside write_file is closed when that function returns, so the whole script is in
  // the file before qvrun opens it.
  write_file(scratch.file("names.prg"), script);

  const Finished run = run_command(qvrun({scratch.file("names.prg")}, scratch), scratch, "names");
  // A script that stopped early would make every name after that point look wrong; stopping here
  // shows qvrun's own error text in place of that.
  ASSERT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::string> printed;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    // Splits at the first blank only, so a value that holds blanks itself stays whole: "NAME a b"
    // gives "a b". A line without a blank becomes a name with an empty value.
    const std::size_t blank = line.find(' ');
    printed[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
  }
  // The match is exact, so padding or another number format in the output would fail. Indexing a
  // name that was not printed adds it with an empty string, which differs from any value that has
  // text.
  for (const Named& n : runtime_names()) EXPECT_EQ(printed[n.name], n.value) << n.name;
  // .T. is how the script prints a true comparison; a label that is missing from the output reads
  // as empty and fails as well.
  EXPECT_EQ(printed["class"], ".T.");
  EXPECT_EQ(printed["slave"], ".T.");
}

}  // namespace
}  // namespace qv::test
