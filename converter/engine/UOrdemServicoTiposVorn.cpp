/*
 * Creates, loads and inserts the objects of TOrdemObjeto, and empties that table and TOrdemModelo.
 * Cria returns an object that already has its source connection and QueryOrigem. From then on the
 * public fields carry the data: Load fills them from a target row through Carrega, and Save writes
 * them out as a new row. The clean-up functions work on the connection they are given and need no
 * object.
 */
#include "converter/engine/UOrdemServicoTiposVorn.h"

#include "converter/engine/ULeitorImportacao.h"
#include "converter/engine/ULimpeza.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

std::unique_ptr<TObjetoOSVorn> TObjetoOSVorn::Cria(TClass classe, TSourceConnection* conexaoOrigem) {
    std::unique_ptr<TObjetoOSVorn> objeto = ULeitorImportacao::Cria<TObjetoOSVorn>(classe, "objetos de OS");
    // The call is virtual and comes after construction, so a derived reader's override runs too.
    objeto->CreateOrigem(conexaoOrigem);
    return objeto;
}

// Defined here because QueryOrigem's deleter needs the complete TMemDataSet, which the header only
// forward-declares.
TObjetoOSVorn::~TObjetoOSVorn() = default;

void TObjetoOSVorn::CreateOrigem(TSourceConnection* conexaoOrigem) {
    ConexaoOrigem = conexaoOrigem;
    QueryOrigem = std::make_unique<TMemDataSet>();
}

void TObjetoOSVorn::Load(int id) {
    if (id == 0) {
        return;
    }
    // Set before Carrega, which uses it as the query parameter. It stays set when no row is found:
    // Load(7) without a row 7 leaves IdObjeto at 7.
    IdObjeto = id;
    Carrega();
}

void TObjetoOSVorn::Carrega() {
    TSQLQuery& query = Query();
    query.Close();
    query.SQL().SetText("SELECT * FROM TOrdemObjeto WHERE IdObjeto = :IdObjeto");
    query.ParamByName("IdObjeto").SetAsInteger(IdObjeto);
    if (OpenDataSet(query)) {
        TMemDataSet& ds = query.DataSet();
        IdModelo = ds.FieldByName("IdModelo").AsInteger();
        IdCliente = ds.FieldByName("IdCliente").AsInteger();
        Combustivel = ds.FieldByName("Combustivel").AsInteger();
        // Stored as text: exactly "S" is true, anything else, an empty value included, is false.
        Generico = ds.FieldByName("Generico").AsString() == "S";
        Descricao = ds.FieldByName("Descricao").AsString();
        Tipo = ds.FieldByName("Tipo").AsString();
        Obs = ds.FieldByName("Obs").AsString();
        CapPotCil = ds.FieldByName("CapPotCil").AsString();
        NumSerie = ds.FieldByName("NumSerie").AsString();
        Capacidade = ds.FieldByName("Capacidade").AsString();
        AnoFabr = ds.FieldByName("AnoFabr").AsString();
        AnoMode = ds.FieldByName("AnoMode").AsString();
        ED = ds.FieldByName("ED").AsString();
        NumInMetro = ds.FieldByName("NumInMetro").AsString();
        Cor = ds.FieldByName("Cor").AsString();
        Chassi = ds.FieldByName("Chassi").AsString();
        Placa = ds.FieldByName("Placa").AsString();
        State = rsEditing;
    }
    // Outside the if, so the query is released whether or not a row was found.
    ReleaseQuery();
}

bool TObjetoOSVorn::Save() {
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TOrdemObjeto");
    b.AddField("IdObjeto", IdObjeto);
    // With nobody logged in the row gets user 0.
    b.AddField("IdUsuario", UsuarioAtual != nullptr ? UsuarioAtual->IdUsuario : 0);
    b.AddField("IdModelo", IdModelo);
    b.AddField("IdCliente", IdCliente);
    b.AddField("Descricao", Descricao);
    b.AddField("Generico", Generico);
    b.AddField("AnoFabr", AnoFabr);
    b.AddField("AnoMode", AnoMode);
    b.AddField("NumSerie", NumSerie);
    b.AddField("Cor", Cor);
    b.AddField("CapPotCil", CapPotCil);
    b.AddField("Obs", Obs);
    b.AddField("Tipo", Tipo);
    b.AddField("Placa", Placa);
    b.AddField("Combustivel", Combustivel);
    b.AddField("Chassi", Chassi);
    b.AddField("NumInMetro", NumInMetro);
    b.AddField("ED", ED);
    b.AddField("Capacidade", Capacidade);
    b.Execute();
    return true;
}

TPrimaryKey TObjetoOSVorn::GetPrimaryKey() const { return MakePrimaryKey({"IdObjeto", IdObjeto}); }

namespace UOrdemServicoTiposVorn {

const std::vector<std::string>& ComandosLimpaObjetosOS() {
    static const std::vector<std::string> comandos = {"DELETE FROM TOrdemObjeto"};
    return comandos;
}

// The delete has no condition, so objects that no import wrote go too.
void LimpaObjetosOS(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaObjetosOS()); }

void LimpaModelosOS(TSQLConnection& conexao) { ULimpeza::Executa(conexao, {"DELETE FROM TOrdemModelo"}); }

}  // namespace UOrdemServicoTiposVorn
