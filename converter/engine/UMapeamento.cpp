#include "converter/engine/UMapeamento.h"

#include "converter/engine/UDataModule.h"
#include "converter/engine/UFuncoesSQL.h"
#include "converter/engine/URecusaLinha.h"
#include "foundation/DovColumnFit.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovLog.h"
#include "foundation/DovTableDefinitions.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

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

std::vector<std::string> CopiaPorMapeamento(TSourceConnection& conexaoOrigem, TSQLConnection& conexaoDestino,
                                            const TMapeamento& mapeamento) {
    std::string sql = !mapeamento.SQL.empty()
                          ? mapeamento.SQL
                          : "SELECT " + mapeamento.ListaCampos() + " FROM " + mapeamento.TabelaOrigem;
    return UMapeamento::CopiaLinhas(conexaoOrigem, conexaoDestino, sql, mapeamento.TabelaDestino);
}

std::vector<std::string> CopiaPorSQL(TSourceConnection& conexaoOrigem, TSQLConnection& conexaoDestino,
                                     std::string_view sql, std::string_view tabelaDestino) {
    return UMapeamento::CopiaLinhas(conexaoOrigem, conexaoDestino, sql, tabelaDestino);
}

namespace UMapeamento {

namespace {

// The range of an integer target column (Firebird's SMALLINT, INTEGER and
// BIGINT, without decimals); none for columns of other types.
struct TFaixaInteira {
    int64_t Minimo;
    int64_t Maximo;
};

std::map<std::string, TFaixaInteira> faixasInteiras(TSQLConnection& conexao, const std::string& tabela) {
    std::map<std::string, TFaixaInteira> faixas;
    IQueryPtr query = NewQuery(&conexao);
    query->SQL().SetText(
        "SELECT TRIM(RF.RDB$FIELD_NAME) AS NOME, F.RDB$FIELD_TYPE AS TIPO, COALESCE(F.RDB$FIELD_SCALE, 0) AS ESCALA "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = :TABELA");
    query->ParamByName("TABELA").SetAsString(tabela);
    query->Open();
    for (; !query->Eof(); query->Next()) {
        if (query->FieldByName("ESCALA").AsInteger() != 0) {
            continue;
        }
        switch (query->FieldByName("TIPO").AsInteger()) {
            case 7: faixas[query->FieldByName("NOME").AsString()] = {INT16_MIN, INT16_MAX}; break;
            case 8: faixas[query->FieldByName("NOME").AsString()] = {INT32_MIN, INT32_MAX}; break;
            case 16: faixas[query->FieldByName("NOME").AsString()] = {INT64_MIN, INT64_MAX}; break;
            default: break;
        }
    }
    return faixas;
}

// What the copy checks of a text column (or text blob) of the table.
struct TColunaTexto {
    // Holds Windows-1252: a source text bound to it must first lose the
    // characters that code page lacks, or the database refuses the row, and
    // the copy with it.
    bool Win1252 = false;
    size_t Comprimento = 0;  // the characters a CHAR or VARCHAR holds; 0 for a blob
};

std::map<std::string, TColunaTexto> colunasTexto(TSQLConnection& conexao, const std::string& tabela) {
    std::map<std::string, TColunaTexto> colunas;
    IQueryPtr query = NewQuery(&conexao);
    query->SQL().SetText(
        "SELECT TRIM(RF.RDB$FIELD_NAME) AS NOME, COALESCE(F.RDB$CHARACTER_SET_ID, 0) AS CONJUNTO, "
        "CASE WHEN F.RDB$FIELD_TYPE IN (14, 37) THEN COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
        "ELSE 0 END AS TAMANHO "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = :TABELA AND (F.RDB$FIELD_TYPE IN (14, 37) OR "
        "(F.RDB$FIELD_TYPE = 261 AND F.RDB$FIELD_SUB_TYPE = 1))");
    query->ParamByName("TABELA").SetAsString(tabela);
    query->Open();
    for (; !query->Eof(); query->Next()) {
        int conjunto = query->FieldByName("CONJUNTO").AsInteger();
        colunas[query->FieldByName("NOME").AsString()] = {conjunto == CharsetIdWin1252 || conjunto == CharsetIdNone,
                                                          size_t(query->FieldByName("TAMANHO").AsInteger())};
    }
    return colunas;
}

// A value an integer column takes: NULL, a whole number in its range, or
// a text that is one (blanks around it allowed).
bool cabeNaFaixa(const Variant& valor, const TFaixaInteira& faixa) {
    if (valor.IsNullOrEmpty()) {
        return true;
    }
    int64_t numero = 0;
    if (valor.IsText()) {
        std::string texto = SysUtils::Trim(valor.AsString());
        const char* fim = texto.data() + texto.size();
        auto [resto, erro] = std::from_chars(texto.data(), fim, numero);
        if (texto.empty() || erro != std::errc() || resto != fim) {
            return false;
        }
    } else if (valor.IsOrdinal()) {
        numero = valor.AsInt64();
    } else {
        double real = 0;
        try {
            real = valor.AsDouble();
        } catch (const Exception&) {
            return false;
        }
        if (!std::isfinite(real) || real != std::trunc(real) || real < -9.2e18 || real > 9.2e18) {
            return false;
        }
        numero = int64_t(real);
    }
    return numero >= faixa.Minimo && numero <= faixa.Maximo;
}

// The columns of the table's primary key, in key order.
std::vector<std::string> colunasChave(TSQLConnection& conexao, const std::string& tabela) {
    std::vector<std::string> colunas;
    IQueryPtr query = NewQuery(&conexao);
    query->SQL().SetText(
        "SELECT TRIM(S.RDB$FIELD_NAME) AS NOME FROM RDB$RELATION_CONSTRAINTS RC "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
        "WHERE RC.RDB$RELATION_NAME = :TABELA AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "ORDER BY S.RDB$FIELD_POSITION");
    query->ParamByName("TABELA").SetAsString(tabela);
    query->Open();
    for (; !query->Eof(); query->Next()) {
        colunas.push_back(query->FieldByName("NOME").AsString());
    }
    return colunas;
}

// A foreign key: its columns in key order and the table they refer to.
struct TReferencia {
    std::vector<std::string> Colunas;
    std::string Tabela;
};

TReferencia referencia(TSQLConnection& conexao, const std::string& restricao) {
    TReferencia ref;
    IQueryPtr query = NewQuery(&conexao);
    query->SQL().SetText(
        "SELECT TRIM(S.RDB$FIELD_NAME) AS NOME, TRIM(UQ.RDB$RELATION_NAME) AS REFERIDA "
        "FROM RDB$RELATION_CONSTRAINTS RC "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
        "JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
        "JOIN RDB$RELATION_CONSTRAINTS UQ ON UQ.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
        "WHERE RC.RDB$CONSTRAINT_NAME = :RESTRICAO ORDER BY S.RDB$FIELD_POSITION");
    query->ParamByName("RESTRICAO").SetAsString(restricao);
    query->Open();
    for (; !query->Eof(); query->Next()) {
        ref.Colunas.push_back(query->FieldByName("NOME").AsString());
        ref.Tabela = query->FieldByName("REFERIDA").AsString();
    }
    return ref;
}

// "COLUNA valor, ..." of the named columns the row holds; the columns it
// lacks are left out.
std::string valoresDe(const std::vector<std::string>& colunas, const std::map<std::string, int>& campoDaColuna,
                      TMemDataSet& origem) {
    std::string texto;
    for (const std::string& coluna : colunas) {
        auto campo = campoDaColuna.find(coluna);
        if (campo == campoDaColuna.end()) {
            continue;
        }
        TField& valor = origem.Fields(campo->second);
        texto += (texto.empty() ? "" : ", ") + coluna + " " + (valor.IsNull() ? std::string("NULL") : valor.AsString());
    }
    return texto;
}

// The text of the key of a row, as ChaveRecusada is asked for it.
std::string textoChave(const std::vector<std::string>& colunas, const std::map<std::string, int>& campoDaColuna,
                       TMemDataSet& origem) {
    std::string texto;
    for (const std::string& coluna : colunas) {
        auto campo = campoDaColuna.find(coluna);
        if (campo == campoDaColuna.end()) {
            return {};
        }
        texto += (texto.empty() ? "" : "|") + SysUtils::Trim(origem.Fields(campo->second).AsString());
    }
    return texto;
}

// By table: the keys of the rows its last copy refused.
std::map<std::string, std::set<std::string>>& chavesRecusadas() {
    static std::map<std::string, std::set<std::string>> chaves;
    return chaves;
}

}  // namespace

bool ChaveRecusada(std::string_view tabela, const Variant& chave) {
    const auto& chaves = chavesRecusadas();
    auto daTabela = chaves.find(SysUtils::UpperCase(std::string(tabela)));
    return daTabela != chaves.end() && daTabela->second.count(SysUtils::Trim(chave.AsString())) != 0;
}

void EsqueceChavesRecusadas() { chavesRecusadas().clear(); }

std::vector<std::string> CopiaLinhas(TSourceConnection& conexaoOrigem, TSQLConnection& conexaoDestino,
                                     std::string_view sql, std::string_view tabelaDestino) {
    LogInfo("Importando dados da tabela \"" + std::string(tabelaDestino) + "\", aguarde...");
    TMemDataSet origem;
    conexaoOrigem.Open(sql, origem);
    TColunasTabela destino(conexaoDestino, tabelaDestino);
    std::string comando = MontaUpdateOrInsert(destino, origem);

    // The integer columns the rows' values are checked against, by field.
    const std::map<std::string, TFaixaInteira> faixas = faixasInteiras(conexaoDestino, destino.Tabela());
    std::vector<std::pair<int, TFaixaInteira>> inteiras;
    for (int i = 0; i < origem.FieldCount(); ++i) {
        auto faixa = faixas.find(destino.Coluna(origem.FieldDefs()[size_t(i)].Name));
        if (faixa != faixas.end()) {
            inteiras.emplace_back(i, faixa->second);
        }
    }

    // By field: whether its texts are fitted to Windows-1252, and the text
    // columns with the characters each holds.
    const std::map<std::string, TColunaTexto> colunas = colunasTexto(conexaoDestino, destino.Tabela());
    std::vector<bool> ajusta;
    std::vector<std::pair<int, size_t>> textos;
    for (int i = 0; i < origem.FieldCount(); ++i) {
        auto coluna = colunas.find(destino.Coluna(origem.FieldDefs()[size_t(i)].Name));
        ajusta.push_back(coluna != colunas.end() && coluna->second.Win1252);
        if (coluna != colunas.end() && coluna->second.Comprimento > 0) {
            textos.emplace_back(i, coluna->second.Comprimento);
        }
    }

    // The stored column of each field, for the texts that name a row by
    // its key and by the values its reference refused.
    std::map<std::string, int> campoDaColuna;
    for (int i = 0; i < origem.FieldCount(); ++i) {
        campoDaColuna.emplace(destino.Coluna(origem.FieldDefs()[size_t(i)].Name), i);
    }
    const std::vector<std::string> chave = colunasChave(conexaoDestino, destino.Tabela());
    std::set<std::string>& recusadasDaTabela = chavesRecusadas()[destino.Tabela()];
    recusadasDaTabela.clear();

    IQueryPtr query = NewQuery(&conexaoDestino);
    query->SetParamCheck(false);
    query->SQL().SetText(comando);
    for (int i = 0; i < origem.FieldCount(); ++i) query->Params().CreateParam();
    std::vector<std::string> recusadas;
    std::vector<Variant> valores(size_t(origem.FieldCount()));
    int linha = 0;
    for (origem.First(); !origem.Eof(); origem.Next()) {
        ++linha;
        for (int i = 0; i < origem.FieldCount(); ++i) {
            Variant valor = origem.Fields(i).Value();
            if (ajusta[size_t(i)] && valor.IsText()) {
                valor = Variant(Win1252::Fit(valor.AsString()));
            }
            valores[size_t(i)] = std::move(valor);
        }
        // Why the row's values cannot go in, or nothing.
        std::string motivo;
        const auto inteira = std::find_if(inteiras.begin(), inteiras.end(), [&](const auto& coluna) {
            return !cabeNaFaixa(valores[size_t(coluna.first)], coluna.second);
        });
        const auto texto = std::find_if(textos.begin(), textos.end(), [&](const auto& coluna) {
            const Variant& valor = valores[size_t(coluna.first)];
            return valor.IsText() && StoredLength(valor.AsString()) > coluna.second;
        });
        if (inteira != inteiras.end()) {
            TField& campo = origem.Fields(inteira->first);
            motivo = "coluna " + campo.FieldName() + ", valor \"" + campo.AsString() + "\" não é um número inteiro";
        } else if (texto != textos.end()) {
            // A text its column cannot hold would stop the whole copy with
            // the database's truncation error; cutting it would change a
            // name in silence.
            motivo = TooLongForColumn(origem.Fields(texto->first).FieldName(),
                                      StoredLength(valores[size_t(texto->first)].AsString()), texto->second);
        }
        if (motivo.empty()) {
            for (int i = 0; i < origem.FieldCount(); ++i) {
                query->Params()[i].SetValue(valores[size_t(i)]);
            }
            try {
                query->ExecSQL();
                continue;
            } catch (const EDatabaseError& e) {
                // A row naming what the target lacks (a sub-group of a group
                // the source company does not have) would stop the copy, and
                // the import after it, before its first row: it is refused
                // alone, named by its key and by the values its reference
                // found nowhere. The failed statement wrote nothing.
                if (!IsForeignKeyError(e)) {
                    throw;
                }
                const TReferencia ref = referencia(conexaoDestino, e.ConstraintName());
                const std::string daLinha = valoresDe(chave, campoDaColuna, origem);
                const std::string referidos = valoresDe(ref.Colunas, campoDaColuna, origem);
                motivo = (daLinha.empty() ? std::string() : daLinha + ": ") +
                         (referidos.empty() || ref.Tabela.empty()
                              ? "a restrição " + e.ConstraintName() + " recusou a linha"
                              : referidos + " não existe em " + ref.Tabela);
            }
        }
        std::string recusa = destino.Tabela() + ": linha " + std::to_string(linha) + " recusada: " + motivo;
        LogInfo(recusa);
        UDataModule::AcrescentaLinha(UDataModule::ArquivoLogImportacao, recusa);
        // A copy before an import shows in that import's list too.
        AnotaLinha(recusa);
        recusadas.push_back(std::move(recusa));
        if (std::string chaveDaLinha = textoChave(chave, campoDaColuna, origem); !chaveDaLinha.empty()) {
            recusadasDaTabela.insert(std::move(chaveDaLinha));
        }
    }
    return recusadas;
}

}  // namespace UMapeamento
