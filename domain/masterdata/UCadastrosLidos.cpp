/*
 * Holds one map of kept rows per connection, shared by the whole process and guarded by a single
 * mutex. Constructing a scope creates the connection's map and destroying it drops the map with
 * its rows; the static calls in between find the map by connection and do nothing without one.
 */
#include "domain/masterdata/UCadastrosLidos.h"

#include "foundation/DovExceptions.h"
#include "platform/DataSet.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace {

using TLinhas = std::map<std::pair<std::string, int64_t>, std::unique_ptr<TMemDataSet>>;

std::mutex Trava;

// The kept rows of each connection with a live scope.
std::map<TSQLConnection*, TLinhas>& escopos() {
    static std::map<TSQLConnection*, TLinhas> mapa;
    return mapa;
}

}  // namespace

TCadastrosLidos::TCadastrosLidos(TSQLConnection& conexao) : FConexao(conexao) {
    std::lock_guard<std::mutex> guarda(Trava);
    // A failed emplace leaves the first scope's rows as they are, and since the constructor
    // throws, no destructor runs to erase them.
    if (!escopos().emplace(&conexao, TLinhas{}).second) {
        throw DovException("Já existe uma leitura de cadastros em andamento nesta conexão");
    }
}

TCadastrosLidos::~TCadastrosLidos() {
    std::lock_guard<std::mutex> guarda(Trava);
    escopos().erase(&FConexao);
}

TMemDataSet* TCadastrosLidos::Linha(TSQLConnection* conexao, std::string_view tabela, int64_t id) {
    std::lock_guard<std::mutex> guarda(Trava);
    auto escopo = escopos().find(conexao);
    if (escopo == escopos().end()) {
        return nullptr;
    }
    auto linha = escopo->second.find({std::string(tabela), id});
    if (linha == escopo->second.end()) {
        return nullptr;
    }
    // The same data set is handed out each time, so it is rewound in case the previous reader
    // moved it.
    linha->second->First();
    // The map still owns the row: the pointer dies when the row is replaced, its table is
    // forgotten or the scope ends.
    return linha->second.get();
}

void TCadastrosLidos::Guarda(TSQLConnection* conexao, std::string_view tabela, int64_t id, TMemDataSet& lida) {
    std::lock_guard<std::mutex> guarda(Trava);
    auto escopo = escopos().find(conexao);
    if (escopo == escopos().end()) {
        return;
    }
    escopo->second[{std::string(tabela), id}] = std::make_unique<TMemDataSet>(std::move(lida));
}

void TCadastrosLidos::Esquece(TSQLConnection* conexao, std::string_view tabela) {
    std::lock_guard<std::mutex> guarda(Trava);
    auto escopo = escopos().find(conexao);
    if (escopo == escopos().end()) {
        return;
    }
    for (auto linha = escopo->second.begin(); linha != escopo->second.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        linha = linha->first.first == tabela ? escopo->second.erase(linha) : std::next(linha);
    }
}
