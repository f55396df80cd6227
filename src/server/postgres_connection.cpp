/*
 * Runs the server's SQL on PostgreSQL through libpqxx. Statements join the transaction that
 * begin() opened, or run on their own when there is none, and rows come back as text with NULL
 * kept apart. Errors raised while executing pass through guard(), which tells those worth retrying
 * (SqlBusy) from the rest.
 */
#include "server/sql_connection.h"

#include <pqxx/pqxx>

#include <map>

namespace server {
namespace {

class PostgresConnection : public SqlConnection {
public:
    // The try covers the initialiser list, since connecting happens there and not in the body.
    explicit PostgresConnection(const std::string& url) try : connection_(url) {
    } catch (const pqxx::broken_connection& e) {
        throw SqlBusy(std::string("cannot reach PostgreSQL: ") + e.what());
    }
    Dialect dialect() const override { return Dialect::Postgres; }
    // pqxx allows one transaction object at a time on a connection, so the previous one must have
    // ended in commit() or rollback() first.
    void begin() override { work_ = std::make_unique<pqxx::work>(connection_); }
    void commit() override {
        // If this throws, work_ stays set until the caller's rollback().
        guard([&] { work_->commit(); });
        work_.reset();
    }
    // Destroying an uncommitted pqxx::work aborts it; with none open this does nothing.
    void rollback() override { work_.reset(); }
    bool usable() const override { return connection_.is_open(); }

    std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlParam>& params) override {
        // Each distinct SQL text is prepared once per connection: the first becomes s0, the third
        // s2. The name is stored only after prepare() succeeds.
        auto found = names_.find(sql);
        if (found == names_.end()) {
            const std::string name = "s" + std::to_string(names_.size());
            connection_.prepare(name, sql);
            found = names_.emplace(sql, name).first;
        }
        std::vector<std::string> values;
        // Integers travel as decimal text too, and PostgreSQL converts them to the placeholder's
        // type.
        for (const SqlParam& p : params) values.push_back(p.isInt ? std::to_string(p.i) : p.s);
        std::vector<SqlRow> rows;
        guard([&] {
            // Outside a transaction a statement commits on its own.
            std::unique_ptr<pqxx::nontransaction> single;
            pqxx::transaction_base* t = work_.get();
            if (!t) {
                single = std::make_unique<pqxx::nontransaction>(connection_);
                t = single.get();
            }
            pqxx::result result = t->exec_prepared(found->second, pqxx::prepare::make_dynamic_params(values));
            for (const auto& r : result) {
                SqlRow row;
                for (const auto& field : r)
                    row.push_back(field.is_null() ? std::nullopt : std::optional<std::string>(field.c_str()));
                rows.push_back(std::move(row));
            }
        });
        return rows;
    }

    void script(const std::string& sql) override {
        guard([&] {
            if (work_) {
                work_->exec(sql);
            } else {
                // Sent without parameters or preparation, so the text may hold several statements.
                pqxx::nontransaction t(connection_);
                t.exec(sql);
            }
        });
    }

private:
    // Runs f and translates its pqxx errors; other exceptions pass through unchanged.
    template <class F>
    void guard(F f) {
        try {
            f();
        } catch (const pqxx::broken_connection& e) {
            throw SqlBusy(std::string("lost PostgreSQL: ") + e.what());
        } catch (const pqxx::sql_error& e) {
            // Serialization failures and deadlocks pass: the caller tries again.
            const std::string state = e.sqlstate();
            // The last two are a lock that was not available and too many connections, which also
            // pass with time.
            if (state == "40001" || state == "40P01" || state == "55P03" || state == "53300") throw SqlBusy(e.what());
            throw std::runtime_error(std::string("PostgreSQL: ") + e.what());
        }
    }

    pqxx::connection connection_;
    // Declared after connection_ so that it is destroyed first: a transaction must not outlive its
    // connection.
    std::unique_ptr<pqxx::work> work_;
    std::map<std::string, std::string> names_;
};

}  // namespace

std::unique_ptr<SqlConnection> openPostgres(const std::string& url) {
    return std::make_unique<PostgresConnection>(url);
}

}  // namespace server
