#pragma once

// The three step patterns every command follows, bound to a command's name, argument keys and operation:
//   read:   open a connection that refuses writes, run the operation, close, reply;
//   write:  the same, then (only after success) the data-safety save, then reply;
//   direct: no connection; run the operation and reply.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "commands/command_table.hpp"
#include "core/json_decode.hpp"
#include "data_safety/save.hpp"
#include "data_safety/working_path.hpp"

namespace orvo::commands {

// Runs `work(connection)` on a new connection to the working database, which is closed when this returns:
// a data-safety save that follows never runs while the command still holds a connection. A read's connection
// is `QueryOnly`: SQLite refuses its writes once the schema is up to date.
template <class Work>
auto with_connection(const AppHandle& app, database::Access access, Work&& work)
    -> decltype(work(std::declval<sqlite::Connection&>())) {
  ORVO_TRY(connection, data_safety::open_working_database(app, access));
  return work(connection);
}

namespace detail {

// One named argument: absent is no value for a text-or-null argument and a failure for every other kind. A
// key given twice counts with its last value, as the page's own JSON reading would take it.
template <class T>
decode::Decoded<T> decode_argument(const Json& arguments, [[maybe_unused]] std::string_view command,
                                   std::string_view key) {
  const Json* found = decode::member(arguments, key);
  if (!found) {
    if constexpr (decode::IsOptional<T>::value)
      return T{};
    else
      return std::unexpected(fmt::format("command {} missing required key {}", command, key));
  }
  return decode::Decoder<T>::decode(*found);
}

template <class... Args, std::size_t... I>
std::expected<std::tuple<Args...>, Reply> decode_arguments(
    [[maybe_unused]] const Json& arguments, [[maybe_unused]] std::string_view command,
    [[maybe_unused]] const std::array<std::string_view, sizeof...(Args)>& keys, std::index_sequence<I...>) {
  std::tuple<std::optional<Args>...> decoded;
  std::optional<Reply> failure;
  (([&] {
     if (failure) return;
     auto value = decode_argument<Args>(arguments, command, keys[I]);
     if (value)
       std::get<I>(decoded) = std::move(*value);
     else
       failure =
           Reply{false, Json(fmt::format("invalid args `{}` for command `{}`: {}", keys[I], command, value.error()))};
   }()),
   ...);
  if (failure) return std::unexpected(std::move(*failure));
  return std::tuple<Args...>{std::move(*std::get<I>(decoded))...};
}

// The result is spent: a long list's texts are moved into the reply.
template <class R>
// NOLINTNEXTLINE(cppcoreguidelines-rvalue-reference-param-not-moved): a void result holds nothing to move
Reply to_reply(Result<R>&& result) {
  if (!result) return {false, Json(result.error().display())};
  if constexpr (std::is_void_v<R>)
    return {true, Json(nullptr)};
  else
    return {true, json_value(std::move(*result))};
}

enum class Pattern { Read, Write };

// The command as the table writes it for the page: its keys are the ones its arguments are decoded by.
template <std::size_t N>
CommandContract contract(std::string name, CommandKind kind, const std::array<std::string_view, N>& keys) {
  return {std::move(name), kind, std::vector<std::string>(keys.begin(), keys.end())};
}

template <Pattern P, class R, class... Params>
void add_connection_command(CommandTable& table, std::string name,
                            Result<R> (*operation)(sqlite::Connection&, Params...),
                            std::array<std::string_view, sizeof...(Params)> keys) {
  table.add(contract(name, P == Pattern::Write ? CommandKind::Write : CommandKind::Read, keys),
            [name, operation, keys](const AppHandle& app, Database& database, const Json& arguments) -> Reply {
              auto decoded = decode_arguments<std::remove_cvref_t<Params>...>(arguments, name, keys,
                                                                              std::index_sequence_for<Params...>{});
              if (!decoded) return std::move(decoded).error();
              constexpr auto access = P == Pattern::Write ? database::Access::ReadWrite : database::Access::QueryOnly;
              Result<R> result = with_connection(app, access, [&](sqlite::Connection& connection) {
                return std::apply([&](auto&... values) { return operation(connection, values...); }, *decoded);
              });
              if constexpr (P == Pattern::Write)
                if (result) data_safety::save_after_write(app, database);
              return to_reply(std::move(result));
            });
}

}  // namespace detail

// read: `operation(connection, arguments...)`, decoded from `keys` in order.
template <class R, class... Params>
void add_read(CommandTable& table, std::string name, Result<R> (*operation)(sqlite::Connection&, Params...),
              std::array<std::string_view, sizeof...(Params)> keys = {}) {
  detail::add_connection_command<detail::Pattern::Read>(table, std::move(name), operation, keys);
}

// write: as read, then the data-safety save after a successful operation.
template <class R, class... Params>
void add_write(CommandTable& table, std::string name, Result<R> (*operation)(sqlite::Connection&, Params...),
               std::array<std::string_view, sizeof...(Params)> keys = {}) {
  detail::add_connection_command<detail::Pattern::Write>(table, std::move(name), operation, keys);
}

// direct: `operation(app, database, arguments...)` with no connection opened for it. A command whose
// operation opens its own connection or saves in its own way says so with `kind`.
template <class... Params, class Operation>
void add_direct(CommandTable& table, std::string name, Operation operation,
                std::array<std::string_view, sizeof...(Params)> keys = {}, CommandKind kind = CommandKind::Direct) {
  table.add(detail::contract(name, kind, keys),
            [name, operation, keys](const AppHandle& app, Database& database, const Json& arguments) -> Reply {
              auto decoded =
                  detail::decode_arguments<Params...>(arguments, name, keys, std::index_sequence_for<Params...>{});
              if (!decoded) return std::move(decoded).error();
              return detail::to_reply(
                  std::apply([&](auto&... values) { return operation(app, database, values...); }, *decoded));
            });
}

}  // namespace orvo::commands
