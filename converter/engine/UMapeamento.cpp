#include "converter/engine/UMapeamento.h"

#include "converter/engine/UFuncoesSQL.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovLog.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

TMapeamento::TMapeamento(std::string_view tabelaOrigem, std::string_view tabelaDestino)
    : TabelaOrigem(tabelaOrigem), TabelaDestino(tabelaDestino) {}

void TMapeamento::Mapeia(std::string_view campoOrigem, std::string_view campoDestino) {
    for (auto it = Campos.begin(); it != Campos.end(); ++it) {
        if (SysUtils::SameText(it->first, campoOrigem)) {
            if (campoDestino.empty()) {
                Campos.erase(it);
            } else {
                it->second = std::string(campoDestino);
            }
            return;
        }
    }
    if (!campoDestino.empty()) Campos.emplace_back(std::string(campoOrigem), std::string(campoDestino));
}

std::string TMapeamento::ListaCampos() const {
    std::string lista;
    for (const auto& [origem, destino] : Campos) {
        if (!lista.empty()) lista += ", ";
        lista += origem + " AS " + destino;
    }
    return lista;
}

void CopiaPorMapeamento(TSourceConnection& conexaoOrigem, TSQLConnection& conexaoDestino,
                        const TMapeamento& mapeamento) {
    std::string sql = !mapeamento.SQL.empty()
                          ? mapeamento.SQL
                          : "SELECT " + mapeamento.ListaCampos() + " FROM " + mapeamento.TabelaOrigem;
    UMapeamento::CopiaLinhas(conexaoOrigem, conexaoDestino, sql, mapeamento.TabelaDestino);
}

void CopiaPorSQL(TSourceConnection& conexaoOrigem, TSQLConnection& conexaoDestino, std::string_view sql,
                 std::string_view tabelaDestino) {
    UMapeamento::CopiaLinhas(conexaoOrigem, conexaoDestino, sql, tabelaDestino);
}

namespace UMapeamento {

void CopiaLinhas(TSourceConnection& conexaoOrigem, TSQLConnection& conexaoDestino, std::string_view sql,
                 std::string_view tabelaDestino) {
    LogInfo("Importando dados da tabela \"" + std::string(tabelaDestino) + "\", aguarde...");
    TMemDataSet origem;
    conexaoOrigem.Open(sql, origem);
    TColunasTabela destino(conexaoDestino, tabelaDestino);
    std::string comando = MontaUpdateOrInsert(destino, origem);

    IQueryPtr query = NewQuery(&conexaoDestino);
    query->SetParamCheck(false);
    query->SQL().SetText(comando);
    for (int i = 0; i < origem.FieldCount(); ++i) query->Params().CreateParam();
    for (origem.First(); !origem.Eof(); origem.Next()) {
        for (int i = 0; i < origem.FieldCount(); ++i) query->Params()[i].SetValue(origem.Fields(i).Value());
        query->ExecSQL();
    }
}

}  // namespace UMapeamento
