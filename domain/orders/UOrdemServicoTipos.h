#pragma once
// What a service order works on: the client's vehicle or equipment
// (TObjetoOS, table TOrdemObjeto), described by a model (TModeloObjetoOS,
// TOrdemModelo) of a brand (TMarcaObjetoOS, TOrdemMarca) and an object type
// (TTipoObjetoOS, TOrdemObjetoTipo). None of the four tables has a company
// column: a new row takes the highest id of the whole table plus one and the
// acting user's id.

#include "foundation/DovActiveRecord.h"

#include <cstdint>
#include <memory>
#include <string>

class TCliente;
class TMemDataSet;

class TMarcaObjetoOS : public TActiveRecord {
    DOV_ACTIVE_RECORD(TMarcaObjetoOS, TActiveRecord)
public:
    int32_t IdMarca = 0;
    std::string Descricao;

    static std::string GetTableName() { return "TOrdemMarca"; }
    void AssignTo(TActiveRecord& dest) const override;
    // For a non-zero id: the id, and the description when the row is there
    // (a missing brand raises nothing).
    void Load(int id) override;
    // New: inserted under a new id; loaded: its description updated;
    // marked for deletion: deleted.
    bool Save() override;
    TPrimaryKey GetPrimaryKey() const override;
};

class TTipoObjetoOS : public TActiveRecord {
    DOV_ACTIVE_RECORD(TTipoObjetoOS, TActiveRecord)
public:
    int32_t IdTipo = 0;
    std::string Descricao;
    uint8_t IdCategoria = 0;

    static std::string GetTableName() { return "TOrdemObjetoTipo"; }
    void AssignTo(TActiveRecord& dest) const override;
    // Nothing for 0; no row: ERecordNotFound "Tipo de Objeto não
    // encontrado. (Id: <id>)".
    void Load(int id) override;
    // As the brand's, with the description and the category.
    bool Save() override;
    TPrimaryKey GetPrimaryKey() const override;
};

class TModeloObjetoOS : public TActiveRecord {
    DOV_ACTIVE_RECORD(TModeloObjetoOS, TActiveRecord)
public:
    int32_t IdModelo = 0;
    std::string Descricao;

    static std::string GetTableName() { return "TOrdemModelo"; }
    void Initialize() override;
    void AssignTo(TActiveRecord& dest) const override;
    // Nothing for 0; the model with its brand and type, or ERecordNotFound
    // "Modelo <id> não cadastrado!".
    void Load(int id) override;
    // A new model that matches a stored one (same description, type and
    // brand) takes that one's id and updates it instead of adding a second;
    // a brand or type without an id is inserted first.
    bool Save() override;
    TPrimaryKey GetPrimaryKey() const override;

    TMarcaObjetoOS& Marca() const { return *FMarca; }
    TTipoObjetoOS& TipoObjeto() const { return *FTipoObjeto; }

private:
    void procuraIgual();

    std::unique_ptr<TMarcaObjetoOS> FMarca;
    std::unique_ptr<TTipoObjetoOS> FTipoObjeto;
};

class TObjetoOS : public TActiveRecord {
    DOV_ACTIVE_RECORD(TObjetoOS, TActiveRecord)
public:
    ~TObjetoOS() override;

    int32_t IdObjeto = 0;
    bool Generico = false;  // "S"/"N"
    std::string Tipo;
    std::string Descricao;
    std::string Obs;
    int32_t Combustivel = 0;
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
    int32_t IdCliente = 0;  // the object's owner
    int32_t NumPatrimonio = 0;

    static std::string GetTableName() { return "TOrdemObjeto"; }
    void Initialize() override;
    void AssignTo(TActiveRecord& dest) const override;
    // Nothing for 0; else the row, or ERecordNotFound "Objeto <id> não
    // encontrado". The record's state stays as it was: the caller says
    // whether the next save updates.
    void Load(int id) override;
    TPrimaryKey GetPrimaryKey() const override;
    // Every column, then the model of IdModelo.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // A new object may not take a plate another object already has.
    bool Validate() override;
    // EValidationError with the messages when Validate fails; then the
    // model, then the row: updated when loaded, inserted under a new id
    // when new.
    bool Save() override;
    // The same IdObjeto.
    bool Equals(const TActiveRecord* other) const override;

    TModeloObjetoOS& Modelo() const { return *FModelo; }
    // The owner, read again for IdCliente at every call (made on first
    // use); a missing client raises ERecordNotFound.
    TCliente& GetCliente();

private:
    struct TApagaCliente {
        void operator()(TCliente* cliente) const;
    };
    std::unique_ptr<TModeloObjetoOS> FModelo;
    std::unique_ptr<TCliente, TApagaCliente> FCliente;
};
