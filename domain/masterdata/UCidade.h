#pragma once
// Countries, states and cities. Every address points to a city by IdCidade;
// a city (TGerCidade) belongs to a state (TGerEstados, keyed by its UF) and a
// state to a country (TGerPaises, keyed by its three-letter code). A city
// owns its state and the state its country; loading a city fills all three.
//
// The lookups here take texts that come from source rows (names, CEPs):
// those reach SQL only as bound parameters.

#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TSQLConnection;

class IPais {
public:
    virtual std::string GetSigla() = 0;
    virtual std::string GetNome() = 0;
    virtual int32_t GetCodigo() = 0;
    virtual std::string GetDDI() = 0;

protected:
    ~IPais() = default;
};

class IUnidadeFederativa {
public:
    virtual std::string GetNome() = 0;
    virtual std::string GetUF() = 0;
    virtual int32_t GetCodigoIBGE() = 0;
    virtual IPais* GetPais() = 0;

protected:
    ~IUnidadeFederativa() = default;
};

class ICidade {
public:
    virtual std::string GetNome() = 0;
    virtual std::string GetCEP() = 0;
    virtual std::string GetDDD() = 0;
    virtual IUnidadeFederativa* GetUnidadeFederativa() = 0;

protected:
    ~ICidade() = default;
};

// A country (TGerPaises).
class TPais : public TTableRecord<TPais>, public IPais {
    DOV_ACTIVE_RECORD(TPais, TTableRecord<TPais>)
public:
    std::string Sigla;  // three letters in use
    std::string Nome;
    int32_t Codigo = 0;  // the numeric country code
    std::string DDI;     // not stored

    // Inserting or editing: UPDATE OR INSERT by the primary key; deleting:
    // DELETE by Sigla; viewing: nothing.
    static const TRecordSchema<TPais>& Schema();
    // From the columns of the city query: SiglaPais, NomePais, CodPais (0
    // when absent or null), DDI ("55" when absent or null).
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void AssignTo(TActiveRecord& dest) const override;
    // The row, then the kept cities of the database are forgotten.
    bool Save() override;

    // A TGerPaises row with that code exists.
    static bool Existe(std::string_view sigla);

    std::string GetSigla() override { return Sigla; }
    std::string GetNome() override { return Nome; }
    int32_t GetCodigo() override { return Codigo; }
    std::string GetDDI() override { return DDI; }
};

// A state (TGerEstados) with its country.
class TUnidadeFederativa : public TTableRecord<TUnidadeFederativa>, public IUnidadeFederativa {
    DOV_ACTIVE_RECORD(TUnidadeFederativa, TTableRecord<TUnidadeFederativa>)
public:
    int32_t CodigoIBGE = 0;
    std::string Nome;
    std::string UF;    // two letters in use
    std::string Pais;  // the country's Sigla
    // The name written with the row: the acting user's, stamped by Save.
    std::string Usuario;

    TPais& GetPaisRecord() { return *FPais; }
    const TPais& GetPaisRecord() const { return *FPais; }

    // Inserting or editing: UPDATE OR INSERT by the primary key, stamped with
    // the acting user's name; deleting: DELETE by UF; viewing: nothing.
    static const TRecordSchema<TUnidadeFederativa>& Schema();
    void Initialize() override;
    // UF, NomeEstado, SiglaPais, CodIBGEEstado (0 and empty texts when
    // absent or null), then the country from the same row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void AssignTo(TActiveRecord& dest) const override;
    // The row, then the kept cities of the database are forgotten.
    bool Save() override;

    // A TGerEstados row with that UF exists.
    static bool Existe(std::string_view uf);

    std::string GetNome() override { return Nome; }
    std::string GetUF() override { return UF; }
    int32_t GetCodigoIBGE() override { return CodigoIBGE; }
    IPais* GetPais() override { return FPais.get(); }

protected:
    void PrepareWrite() override;

private:
    std::unique_ptr<TPais> FPais;
};

// A city (TGerCidade) with its state and country.
class TCidade : public TTableRecord<TCidade>, public ICidade {
    DOV_ACTIVE_RECORD(TCidade, TTableRecord<TCidade>)
public:
    int32_t IdCidade = 0;
    std::string Nome;
    std::string Tipo = "M";
    std::string CEP;  // 99.999-999 after loading; digits in the table
    int32_t CodigoIBGE = 0;
    std::string DDD = "00";
    double IssQn = 0;
    std::string UF;
    std::string Usuario;

    TUnidadeFederativa& Estado() { return *FEstado; }
    const TUnidadeFederativa& Estado() const { return *FEstado; }
    TPais& Pais() { return FEstado->GetPaisRecord(); }
    const TPais& Pais() const { return FEstado->GetPaisRecord(); }

    // By state: inserting takes a new id and inserts, editing updates,
    // deleting deletes, viewing writes nothing; the validation's answer is
    // not used. IdPais is the country's code.
    static const TRecordSchema<TCidade>& Schema();
    void Initialize() override;
    // Id 0, or the id already held: nothing. Otherwise the city's row with
    // its state and country; ERecordNotFound "Cidade não localizada !!!
    // (Id: <id>)" when there is none. The record state is left as it was, so
    // a loaded city saved again is inserted unless the caller sets editing.
    void Load(int id) override;
    // UF "EX" first makes sure the foreign state exists; then the row; then
    // the kept cities of the database are forgotten.
    bool Save() override;
    // Limpa, the city's columns (the CEP laid out, the DDD normalised), then
    // its state and country from the same row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    std::string ToString() const override;  // "<Nome> - <UF of the state>"
    void AssignTo(TActiveRecord& dest) const override;

    // Id 0, empty texts, IBGE 0, Tipo "M", IssQn 0; UF and the state stay.
    virtual void Limpa();

    // The city of that IBGE code; false (and the city unchanged) when none.
    bool CarregaPorCodigoIBGE(int32_t codigoIBGE);
    // The city of that name and UF (both compared upper-cased); false (and
    // the city unchanged) when none.
    bool CarregaPorNome(std::string_view nome, std::string_view uf);
    // IdCidade := the highest stored id plus one.
    void NovoId();
    // Makes sure the foreign state "EX" (and its country "EXT") exists.
    void GaranteExterior();

    // The city of that id; nullptr when it does not exist.
    static std::unique_ptr<TCidade> Localiza(int idCidade);

    std::string GetNome() override { return Nome; }
    std::string GetCEP() override { return CEP; }
    std::string GetDDD() override { return DDD; }
    IUnidadeFederativa* GetUnidadeFederativa() override { return FEstado.get(); }

protected:
    void AssignNewKey() override { NovoId(); }

private:
    bool carregaOnde(const std::string& condicao, const std::vector<Variant>& valores,
                     TSQLConnection* conexao = nullptr);

    std::unique_ptr<TUnidadeFederativa> FEstado;
};

// A code and a name, as fiscal documents name a city, a state or a country.
struct TTerritorio {
    int32_t Codigo = 0;
    std::string Nome;
};

TTerritorio Territorio(int32_t codigo, std::string_view nome);
TTerritorio TerritorioDaCidade(const TCidade& cidade);         // IBGE code and name
TTerritorio TerritorioDaUF(const TUnidadeFederativa& estado);  // IBGE code and name
TTerritorio TerritorioDoPais(const TPais& pais);               // country code and name

// What an electronic invoice tells of a participant's municipality.
struct TEnderecoParticipante {
    int32_t CodigoMunicipio = 0;  // IBGE
    std::string NomeMunicipio;
    std::string UF;
    int32_t CEP = 0;  // the number, as the invoice holds it
    int32_t CodigoPais = 0;
    std::string NomePais;
};

// Lookups. Each city returned is the caller's; an empty city when none.
// The cities found by id (TCidade::Load), IBGE code and CEP are kept per
// database for the process: a later lookup of the same key copies the kept
// city instead of reading it again. Saving or deleting a country, state or
// city through its record forgets them (and, inside a transaction, keeps
// none for that database from then on); rows written by other means are
// not seen, and a lookup that found nothing is asked again next time.
std::unique_ptr<TCidade> CidadePorCodigoIBGE(int32_t codigoIBGE);
std::unique_ptr<TCidade> CidadePorCEP(std::string_view cep);  // the CEP as stored (digits)
int32_t IdCidadePorCEP(std::string_view cep);                 // 0 when none
// The first city of that UF whose name equals the given one, both compared
// upper-cased by the server; 0 when none. The name is compared as it is:
// "%" and "_" are ordinary characters.
int32_t IdCidadePorNome(std::string_view uf, std::string_view nome);
// The city of the participant's municipality, created when missing.
int32_t IdCidadeDoParticipante(const TEnderecoParticipante& endereco);
// Forgets the kept cities of connection's database (what a write to
// TGerPaises, TGerEstados or TGerCidade through other means must call);
// inside a transaction, none are kept for that database from then on.
void EsqueceCidades(const TSQLConnection* conexao);
// Forgets the kept cities of every database.
void EsqueceTodasAsCidades();
// A CEP held as a number, as eight digits of text ("01310100" for 1310100);
// 0 is no CEP ("").
std::string CEPDoNumero(int32_t cep);
