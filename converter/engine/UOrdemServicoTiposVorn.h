#pragma once
// Veredor's own served object (TOrdemObjeto): the vehicle or equipment a
// service order serves, filled by the readers of the source drivers in
// LoadFromDataSet and only ever inserted; the objects' clean-up, and the
// models' clean-up that drivers register as a step before their objects.

#include "foundation/DovActiveRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

class TObjetoOSVorn : public TActiveRecord {
    DOV_ACTIVE_RECORD(TObjetoOSVorn, TActiveRecord)
public:
    // A new reader of the class (which must be a TObjetoOSVorn), finished by
    // its CreateOrigem.
    static std::unique_ptr<TObjetoOSVorn> Cria(TClass classe, TSourceConnection* conexaoOrigem);
    ~TObjetoOSVorn() override;

    int32_t IdObjeto = 0;
    int32_t IdModelo = 0;
    int32_t IdCliente = 0;
    int32_t Combustivel = 0;
    bool Generico = false;
    std::string Descricao;
    std::string Tipo;
    std::string Obs;
    std::string CapPotCil;
    std::string NumSerie;
    std::string Capacidade;
    std::string AnoFabr;
    std::string AnoMode;
    std::string ED;
    std::string NumInMetro;
    std::string Cor;
    std::string Chassi;
    std::string Placa;

    TSourceConnection* ConexaoOrigem = nullptr;  // not owned
    std::unique_ptr<TMemDataSet> QueryOrigem;

    // Keeps the source connection and makes QueryOrigem. An override calls
    // this one first.
    virtual void CreateOrigem(TSourceConnection* conexaoOrigem);
    // The readers' hook; nothing here.
    void LoadFromDataSet(TMemDataSet& dataSet) override {}
    // The target's object Id: its row's columns when there is one, else the
    // fields stay as they are. Nothing for 0.
    void Load(int id) override;
    // Inserts the object, stamped with the logged-in user's id.
    bool Save() override;
    TPrimaryKey GetPrimaryKey() const override;
    static std::string GetTableName() { return "TOrdemObjeto"; }

private:
    void Carrega();
};

namespace UOrdemServicoTiposVorn {

// "DELETE FROM TOrdemObjeto".
const std::vector<std::string>& ComandosLimpaObjetosOS();
void LimpaObjetosOS(TSQLConnection& conexao);
// "DELETE FROM TOrdemModelo".
void LimpaModelosOS(TSQLConnection& conexao);

}  // namespace UOrdemServicoTiposVorn
