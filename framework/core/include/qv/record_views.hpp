#pragma once
// Named, checked views of the veto, channel and connection records: a short or edited row reads
// as nil where it lacks a field, never past its end.

#include <cstdint>
#include <string>

#include "qv/record_access.hpp"
#include "qv/records.hpp"

namespace qv {

class VetoRow : public RecordView {
 public:
  using RecordView::RecordView;
  bool of_server(std::int64_t server) const { return same_server(at(veto::kServer), server); }
  const Value& name() const { return at(veto::kName); }
  // "Circuits\circuit\branch\resistance"; "" while any part is unset.
  std::string address() const;
};

class ChannelRow : public RecordView {
 public:
  using RecordView::RecordView;
  bool of_server(std::int64_t server) const { return same_server(at(channel::kServer), server); }
  const Value& name() const { return at(channel::kName); }
  const Value& atom() const { return at(channel::kAtom); }
  const Value& shell() const { return at(channel::kShell); }
  const Value& subshell() const { return at(channel::kSubshell); }
};

class ConnectionRow : public RecordView {
 public:
  using RecordView::RecordView;
  const Value& name() const { return at(connection::kName); }
  const Value& partners() const { return at(connection::kPartners); }
};

}  // namespace qv
